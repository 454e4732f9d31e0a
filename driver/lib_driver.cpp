// The driver script library: the driver as a value and its settings, the
// joystick names, sprite flips, and the verbs VALID, LOCK and UNLOCK on the
// driver and PLAY and STOP on sprites. Everything runs on the interpreter
// thread and reaches the driver through the registry only.
#include "lib_driver.h"

#include <climits>
#include <string>

#include "driver.h"
#include "driver_records.h"
#include "host_services.h"
#include "lib_common.h"
#include "lmp_hooks.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "plugin_abi.h"
#include "script_refs.h"

Driver* lib_driver_main() {
    DriverManager* manager = DriverManager::instance();
    return manager ? manager->getMain() : nullptr;
}

namespace {

// A driver value is usable while the registry still has its driver.
Driver* registered(Driver* driver) {
    DriverManager* manager = DriverManager::instance();
    return driver && manager && manager->has(driver) ? driver : nullptr;
}

DriverSprite* sprite_of(lm_interpreter_t* s, lm_value_t& value) { return driver_sprite_from_value(s, nullptr, &value); }

// The object a function takes first: a registered driver or a sprite; null
// for anything else.
Driver* object_of(lm_interpreter_t* s, lm_value_t& value, Driver*) {
    return registered(driver_from_value(s, nullptr, value));
}
DriverSprite* object_of(lm_interpreter_t* s, lm_value_t& value, DriverSprite*) { return sprite_of(s, value); }

// The functions that take a driver or a sprite first: the bracket, the
// object and the rest of the arguments (popped by `rest`), then `work` on
// the object; a value of any other kind is "Invalid data".
template <typename Object, typename Rest, typename Work>
int with_object(lm_interpreter_t* s, void** l, Rest rest, Work work) {
    lm_value_t value = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
    if (result == LM_FUNC_OK) result = rest();
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        if (Object* object = object_of(s, value, static_cast<Object*>(nullptr)))
            work(object);
        else
            result = script_raise_invalid_data(s, l);
    }
    return script_release(s, l, value, result);
}

template <typename Rest, typename Work>
int with_driver(lm_interpreter_t* s, void** l, Rest rest, Work work) {
    return with_object<Driver>(s, l, rest, work);
}

template <typename Rest, typename Work>
int with_sprite(lm_interpreter_t* s, void** l, Rest rest, Work work) {
    return with_object<DriverSprite>(s, l, rest, work);
}

// Functions -----------------------------------------------------------------

int driver_function(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    Driver* driver = lib_driver_main();
    return lm_push_value(s, l, driver ? driver_to_value(s, l, driver) : lmp_nil());
}

int set_fps(lm_interpreter_t* s, void** l) {
    float render = 0.0f, script = 30.0f;
    return with_driver(
        s, l,
        [&] {
            int result = lm_pop_real(s, l, &render);
            if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_real(s, l, &script);
            return result;
        },
        [&](Driver* driver) { driver->fps(render, script); });
}

int set_clearer(lm_interpreter_t* s, void** l) {
    int flag = 0;
    return with_driver(
        s, l, [&] { return lm_pop_int(s, l, &flag); }, [&](Driver* driver) { driver->autoClear(flag != 0); });
}

int set_interpolator(lm_interpreter_t* s, void** l) {
    std::string name;
    return with_driver(
        s, l, [&] { return lmp_pop_stdstring(s, l, &name); },
        [&](Driver* driver) { driver->setRendererInterpolator(name.c_str()); });
}

// One or more names; "map" and "spr" add to the setting.
int set_orderby(lm_interpreter_t* s, void** l) {
    std::vector<std::string> names;
    return with_driver(
        s, l,
        [&] {
            int result = LM_FUNC_OK;
            do {
                names.emplace_back();
                result = lmp_pop_stdstring(s, l, &names.back());
            } while (result == LM_FUNC_OK && lm_has_arg(s, l));
            return result;
        },
        [&](Driver* driver) {
            for (const std::string& name : names) driver->setRendererOrderBy(name.c_str());
        });
}

// Called without brackets; nil without a main driver.
int all_joysticks(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_func_begin(s, l);
    if (result == LM_FUNC_OK) result = lm_attempt_func_end(s, l);
    if (result != LM_FUNC_OK) return result;
    Driver* driver = lib_driver_main();
    if (!driver) return lm_push_value(s, l, lmp_nil());
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    result = lm_init_coll(s, l, &list);
    const std::vector<std::string>& names = driver->joystickNames();
    for (size_t i = 0; i < names.size() && result == LM_FUNC_OK; ++i) {
        lm_value_t key, name;
        lmp_make_value(s, l, key, (int)i);
        name.type = LM_TYPE_STRING;
        name.value.string = const_cast<char*>(names[i].c_str());
        result = lm_set_coll(s, l, list, key, name);
    }
    if (result != LM_FUNC_OK) return result;
    return lm_push_value(s, l, list);
}

template <bool Vertical>
int flip(lm_interpreter_t* s, void** l) {
    int flag = 0;
    return with_sprite(
        s, l, [&] { return lm_pop_int(s, l, &flag); },
        [&](DriverSprite* sprite) { Vertical ? sprite->flipY(flag != 0) : sprite->flipX(flag != 0); });
}

int set_flip_condition(lm_interpreter_t* s, void** l) {
    int x = 0, y = 0;
    return with_sprite(
        s, l,
        [&] {
            int result = lm_pop_int(s, l, &x);
            return result == LM_FUNC_OK ? lm_pop_int(s, l, &y) : result;
        },
        [&](DriverSprite* sprite) { sprite->flipCondition(x, y); });
}

// update_with(driver [, routine]): the script's own frame loop ---------------

// What ends the loop: an error or an extended abort with its code, a
// non-zero number from the routine, END quietly.
bool ends_loop(int code, int exitCode) {
    return code == LM_FUNC_ERR || code >= LM_EXTENDED_ABORT_BASE || exitCode != 0 || code == LM_FUNC_END;
}

// Whether the routine's result ends the loop: a number that is not 0 once
// its fraction is dropped.
int exit_code_of(const lm_value_t& value) {
    if (value.type == LM_TYPE_INTEGER) return value.value.integer;
    if (value.type == LM_TYPE_REAL) return value.value.real > -1.0f && value.value.real < 1.0f ? 0 : 1;
    return 0;
}

// A routine's result is the caller's to give back, except a text, which
// stays the interpreter's.
void drop_result(lm_interpreter_t* s, lm_value_t* value) {
    if (value->type != LM_TYPE_STRING) lm_dispose_value(s, *value);
    *value = lmp_nil();
}

// The driver's evaluating flag is up for each pass, however it ends.
struct Evaluating {
    Driver* driver;
    explicit Evaluating(Driver* d) : driver(d) { driver->evaluating(true); }
    ~Evaluating() { driver->evaluating(false); }
};

// The plugin block's script-frame hook, or null: it may take a pass for
// itself, setting its continue flag to false.
typedef int (*FrameHook)(Driver* driver, int* exitCode, bool* continueFlag, float elapsed);

FrameHook frame_hook(LMPInterpreter* p) {
    LMPAPI_Internal* block = host_services().pluginBlock(p);
    return block ? block->frameHook : nullptr;
}

// One pass: the hook (when there is one), the host's step, the script
// frame's sync and the routine. The pace is what sync sleeps out.
int run_pass(lm_interpreter_t* s, void** l, Driver* driver, FrameHook hook, const lm_value_t& routine,
             lm_value_t* last, int* exitCode, bool* leave) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    lm_value_t elapsed;
    elapsed.type = LM_TYPE_REAL;
    bool synced = hook != nullptr;
    if (hook) {
        elapsed.value.real = (float)driver->sync(p);
        bool goOn = true;
        int code = hook(driver, exitCode, &goOn, elapsed.value.real);
        if (!goOn) return code;
    }
    const DriverStepper& step = DriverManager::instance()->stepper();
    if (step && step(s, nullptr, 0, 0, true, true) == LM_FUNC_BYE) {
        *leave = true;
        return LM_FUNC_OK;
    }
    if (!synced) elapsed.value.real = (float)driver->sync(p);
    drop_result(s, last);
    int code = lm_eval_routine(s, l, routine, &elapsed, 1, last);
    *exitCode = exit_code_of(*last);
    return code;
}

// Passes until the routine, the hook, the program or the registry ends
// them; answers the code and leaves the routine's last result in *last.
int run_frames(lm_interpreter_t* s, void** l, Driver* driver, const lm_value_t& routine, lm_value_t* last,
               int* exitCode) {
    FrameHook hook = frame_hook(lmp_get_interpreter_plus(s));
    DriverManager* manager = DriverManager::instance();
    while (manager && manager->has(driver)) {
        Evaluating evaluating(driver);
        bool leave = false;
        int code = run_pass(s, l, driver, hook, routine, last, exitCode, &leave);
        if (leave) return LM_FUNC_OK;
        if (ends_loop(code, *exitCode)) return code == LM_FUNC_END ? LM_FUNC_OK : code;
    }
    return LM_FUNC_OK;
}

// The routine stays alive while the loop runs even when no variable holds
// it, and coroutines resume only from the step hook meanwhile.
int frame_loop(lm_interpreter_t* s, void** l, Driver* driver, const lm_value_t& routine, lm_value_t* last,
               int* exitCode) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    LMPAliveValueColl alive;
    alive.add(routine);
    const LMPAliveChecker checker = [&alive](lm_interpreter_t* i, void* data, lm_alive_marker_t marker) {
        alive.mark(i, data, marker);
    };
    lmp_add_alive_checker(p, checker);
    LMPRoutine held(s, routine);
    lm_gc(s, nullptr);
    bool dispatch = lmp_get_co_dispatch_on_stepped(p);
    lmp_set_co_dispatch_on_stepped(p, false);
    int code = run_frames(s, l, driver, held, last, exitCode);
    lmp_set_co_dispatch_on_stepped(p, dispatch);
    lmp_remove_alive_checker(p, checker);
    return code;
}

int update_with(lm_interpreter_t* s, void** l) {
    lm_value_t value = lmp_nil(), routine = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
    if (result == LM_FUNC_OK) result = lmp_pop_routine(s, l, &routine, "UPDATE");
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    Driver* driver = result == LM_FUNC_OK ? registered(driver_from_value(s, l, value)) : nullptr;
    if (result == LM_FUNC_OK && !driver) result = script_raise_invalid_data(s, l);
    lm_value_t last = lmp_nil();
    int exitCode = 0;
    if (result == LM_FUNC_OK) result = frame_loop(s, l, driver, routine, &last, &exitCode);
    if (result == LM_FUNC_OK) result = lm_push_value(s, l, exitCode != 0 ? last : lmp_nil());
    if (exitCode == 0) drop_result(s, &last);
    result = script_release(s, l, routine, result);
    return script_release(s, l, value, result);
}

// Verbs -----------------------------------------------------------------------

Driver* driver_of(lm_interpreter_t* s, CommonStackedInfo* info) { return driver_from_value(s, nullptr, info->value); }

bool valid_verb(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    *result = LM_FUNC_OK;
    Driver* driver = driver_of(s, info);
    if (!driver) return false;
    bool valid = lib_driver_main() && registered(driver);
    *result = lm_push_int(s, l, valid ? 1 : 0);
    if (*result != LM_FUNC_OK) *result = LM_FUNC_ERR;
    return *result == LM_FUNC_OK;
}

template <bool Lock>
bool lock_verb(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    *result = LM_FUNC_OK;
    Driver* driver = driver_of(s, info);
    if (!driver) return false;
    if (!registered(driver)) {
        info->error_raised = true;
        *result = script_raise_invalid_data(s, l);
        return false;
    }
    Lock ? driver->lock() : driver->unlock();
    return true;
}

// PLAY's begin or end: an integer is a frame number counted from 1, a text
// a tag. Any other value fails.
bool pop_bound(lm_interpreter_t* s, void** l, int* number, std::string* tag) {
    *number = 0;
    if (!lm_has_arg(s, l)) return true;
    lm_value_t value = lmp_nil();
    if (lm_pop_value(s, l, &value) != LM_FUNC_OK) return false;
    bool known = value.type == LM_TYPE_INTEGER || value.type == LM_TYPE_STRING;
    if (value.type == LM_TYPE_INTEGER) *number = value.value.integer;
    if (value.type == LM_TYPE_STRING && value.value.string) *tag = value.value.string;
    script_release(s, l, value, LM_FUNC_OK);
    return known;
}

// Scripts count frames from 1; the sprite from 0. 0 and -1 both stand for
// the first frame as a begin and the last as an end.
int frame_index(int number) {
    if (number == -1) return -1;
    return number > INT_MIN ? number - 1 : number;
}

bool play_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    DriverSprite* sprite = sprite_of(s, info->value);
    if (!sprite) return false;
    int begin = 0, end = 0, loop = 1, init = 0;
    std::string beginTag, endTag;
    bool popped = pop_bound(s, l, &begin, &beginTag) && pop_bound(s, l, &end, &endTag);
    if (popped && lm_has_arg(s, l)) popped = lm_pop_int(s, l, &loop) == LM_FUNC_OK;
    if (popped && lm_has_arg(s, l)) popped = lm_pop_int(s, l, &init) == LM_FUNC_OK;
    if (!popped) {
        info->error_raised = true;
        *result = script_raise_invalid_data(s, l);
        return false;
    }
    // A tag given alone is ignored.
    if (!beginTag.empty() && !endTag.empty())
        sprite->play(beginTag.c_str(), endTag.c_str(), loop != 0, init != 0);
    else
        sprite->play(frame_index(begin), frame_index(end), loop != 0, init != 0);
    return true;
}

bool stop_verb(int* result, lm_interpreter_t* s, void**, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    DriverSprite* sprite = sprite_of(s, info->value);
    if (!sprite) return false;
    sprite->reset();
    return true;
}

}  // namespace

void use_lib_driver(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (!s) return;
    lmp_register_stk_type_name(s, Driver_Type, "DRIVER");
    lmp_register_stk_type_name(s, DriverStepOn_Type, "STEP_ON");
    lmp_register_ref_type_name(s, DriverPalette_Type, "PALETTE");
    lmp_register_ref_type_name(s, DriverSprite_Type, "SPRITE");
    lmp_register_ref_type_name(s, DriverTiles_Type, "TILES");
    lmp_register_ref_type_name(s, DriverLayer_Type, "MAP");
    lmp_register_ref_type_name(s, DriverQuantized_Type, "QUANTIZED");
    if (first) {
        common_add_stk_handler(COMMON_VALID, Driver_Type, valid_verb);
        common_add_stk_handler(COMMON_LOCK, Driver_Type, lock_verb<true>);
        common_add_stk_handler(COMMON_UNLOCK, Driver_Type, lock_verb<false>);
        common_add_ref_handler(COMMON_PLAY, DriverSprite_Type, play_verb);
        common_add_ref_handler(COMMON_STOP, DriverSprite_Type, stop_verb);
    }
    lm_register_func(s, "all_joysticks", all_joysticks);
    lm_register_func(s, "driver", driver_function);
    lm_register_func(s, "set_fps", set_fps);
    lm_register_func(s, "set_clearer", set_clearer);
    lm_register_func(s, "set_interpolator", set_interpolator);
    lm_register_func(s, "set_orderby", set_orderby);
    lm_register_func(s, "update_with", update_with);
    lm_register_func(s, "flip_x", flip<false>);
    lm_register_func(s, "flip_y", flip<true>);
    lm_register_func(s, "set_flip_condition", set_flip_condition);
}
