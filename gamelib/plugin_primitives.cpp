// The drawing plugin's entries, its copy of the host-function table, its
// registration list, the bookkeeping every call shares, the two call
// wrappers and the reserved names.
#include "plugin_primitives.h"

#include "plugin_primitives_call.h"

namespace primitives {

// Connects the script functions to the host through one table of function pointers, which is empty
// until load_plugin_primitives copies the host's table into it. Loading must therefore come before
// use_plugin_primitives, which registers the functions with an interpreter, and before any script
// call. During a call, a Call object records the values it pops and releases them when it is
// destroyed, while the optional-argument readers fill in a colour or a rotation. The two wrappers
// run a body between an opening and a closing step of the interpreter.
LMPAPI _api{};

// Runs on every way out of a function, so an early return on an error needs no release of its own.
Call::~Call() {
    for (int i = 0; i < poppedCount_; ++i)
        if (_api.lmp_is_ref(popped_[i])) _api.lm_unref_value(s, l, popped_[i]);
}

// popped_ has room for MOST_VALUES entries, so one call must not pop more than that if each value
// is to be released here.
int Call::popOne(lm_value_t& out) {
    int result = _api.lm_pop_value(s, l, &out);
    // A failed pop may still hand over what it took; it is released too.
    if (poppedCount_ < MOST_VALUES) popped_[poppedCount_++] = out;
    return result;
}

Driver* Call::mainDriver() const { return _api.driverManager ? _api.driverManager->getMain() : nullptr; }

// A missing argument leaves the colour as it was. A value that is not a colour is no error either:
// it is consumed and given_ becomes false.
int OptionalColour::pop(Call& call) {
    if (!call.hasArg()) return LM_FUNC_OK;
    lm_value_t value;
    if (int result = call.pop(value)) return result;
    given_ = _api.complex_color_from_value(call.s, call.l, value, &colour_) != nullptr;
    return LM_FUNC_OK;
}

bool is_number(const lm_value_t& value) { return value.type == LM_TYPE_INTEGER || value.type == LM_TYPE_REAL; }

// A plain number is a turn about Z and leaves x and y of the triple as they were; a VEC3 replaces
// all three.
int Rotation::read(Call& call, const lm_value_t& value) {
    if (value.type == LM_TYPE_INTEGER) {
        triple.z = (float)value.value.integer;
        return LM_FUNC_OK;
    }
    if (value.type == LM_TYPE_REAL) {
        triple.z = value.value.real;
        return LM_FUNC_OK;
    }
    Vec4F vector;
    if (!_api.complex_vec3f_from_value(call.s, call.l, value, &vector)) return call.invalidData();
    triple = Vec3F{vector.x, vector.y, vector.z};
    return LM_FUNC_OK;
}

int Rotation::popOptional(Call& call) {
    if (!call.hasArg()) return LM_FUNC_OK;
    lm_value_t value;
    if (int result = call.pop(value)) return result;
    return read(call, value);
}

// If begin fails, end is not called. Once begin has succeeded, end runs even when the body fails
// or is null, and an error from end takes precedence over the body's.
int common_invoke_AnyType(lm_interpreter_t* s, void** l, bool* bracketSeen, Step begin, Step end, Step body) {
    if (bracketSeen) *bracketSeen = false;
    if (int result = begin(s, l)) return result;
    int result = LM_FUNC_OK;
    if (!body) {
        result = _api.lm_raise_error(s, l, LM_ROUTINE_EXPECTED, LM_FUNC_ERR);
    } else {
        if (bracketSeen) *bracketSeen = true;
        result = body(s, l);
    }
    int ended = end(s, l);
    return ended != LM_FUNC_OK ? ended : result;
}

int common_invoke_OptionalBracketsAnyType(lm_interpreter_t* s, void** l, Step body) {
    bool seen = false;
    // Each attempt moves this copy of the position; *l advances only on success, so the second
    // attempt starts where the first did.
    void* at = *l;
    int result =
        common_invoke_AnyType(s, &at, &seen, _api.lm_attempt_open_bracket, _api.lm_attempt_close_bracket, body);
    if (result == LM_FUNC_OK && seen) {
        *l = at;
        return LM_FUNC_OK;
    }
    // The bracketed form failing is not the final answer, so its error is fetched and its details
    // dropped before the other form is tried.
    if (result != LM_FUNC_OK) _api.lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr);
    at = *l;
    // A body that failed inside brackets may run a second time here, so it must tolerate being
    // repeated. The caller gets this attempt's result.
    result = common_invoke_AnyType(s, &at, &seen, _api.lm_attempt_func_begin, _api.lm_attempt_func_end, body);
    if (result == LM_FUNC_OK && seen) {
        *l = at;
        return LM_FUNC_OK;
    }
    return result;
}

namespace {

// Names kept for functions to come: any call fails with "Reserved".
int reserved(lm_interpreter_t* s, void** l) { return _api.lmp_func_raise_string(s, l, "Reserved"); }

struct Registration {
    const char* name;
    Step function;
};

// In the order scripts' function tables list them.
const Registration FUNCTIONS[] = {
    {"sync", sync},
    {"cls", cls},
    {"col", col},
    {"clip", clip},
    {"camera", camera},
    {"font", font},
    {"text", text},
    {"plot", plot},
    {"line", line},
    {"circ", circ},
    {"circfill", circfill},
    {"ellipse", ellipse},
    {"ellipsefill", ellipsefill},
    {"arc", arc},
    {"arcfill", arcfill},
    {"rect", rect},
    {"rectfill", rectfill},
    {"tri", tri},
    {"trifill", trifill},
    {"tritex", tritex},
    {"quad", quad},
    {"quadfill", quadfill},
    {"quadtex", quadtex},
    {"poly", reserved},
    {"polyfill", reserved},
    {"polytex", reserved},
    {"spr", spr},
    {"sspr", sspr},
    {"step_on", step_on},
    {"map", map},
    {"img", img},
    {"simg", simg},
    {"pget", pget},
    {"pset", pset},
    {"sget", sget},
    {"sset", sset},
    {"mget", mget},
    {"mset", mset},
    {"iget", iget},
    {"iset", iset},
    {"key", key},
    {"keyp", keyp},
    {"touch", touch},
    {"btn", btn},
    {"btnp", btnp},
};
// Adding or removing a row stops the build until the count here is changed with it.
static_assert(sizeof(FUNCTIONS) / sizeof(FUNCTIONS[0]) == 45, "the plugin's vocabulary is 45 functions");

}  // namespace

}  // namespace primitives

using primitives::_api;

unsigned int get_plugin_version_primitives() { return LMP_PLUGIN_VERSION; }

// The table is copied by value, so later changes to the host's struct are not seen here; a null
// api keeps the current copy.
void load_plugin_primitives(LMPAPI* api) {
    if (api) _api = *api;
}

// The table copy stays as it is: it is valid to the end of the process.
void unload_plugin_primitives() {}

// Registers the whole list on each call, whatever the flag says, so every interpreter passed in
// gets its own registrations.
void use_plugin_primitives(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = _api.lmp_get_interpreter(p);
    for (const primitives::Registration& entry : primitives::FUNCTIONS)
        _api.lm_register_func(s, entry.name, entry.function);
}
