/*
 * Connects script calls to the player's main driver. The font, message and dialog handlers first
 * parse their arguments off the script stack and act only once the closing bracket is accepted, so
 * a malformed call has no effect on the window. The driver is looked up on each call, and a call
 * made without one still completes: font requests are dropped and dialogs yield nil. A handler's
 * return value is its status, while script results are pushed on the stack. use_lib_gui_imgui must
 * run before booted_lib_gui_imgui, which takes two of the registered names away again.
 */
#include "lib_gui_script.h"

#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"
#include "host_hooks.h"
#include "lib_gui_imgui.h"
#include "lib_values.h"
#include "lmp_hooks.h"
#include "lmp_types.h"

namespace {

// Null when there is no manager or the manager has no main driver, so callers test the result
// before using it.
Driver* main_driver() {
    DriverManager* manager = DriverManager::instance();
    return manager ? manager->getMain() : nullptr;
}

// Only a layer shows a message; with none (no window, as in lmrun) the text
// goes to standard error, so a run without a window never loses it.
void show_message(const char* text) {
    Driver* driver = main_driver();
    if (driver && driver->drivenCount() > 0)
        driver->onMessage(text);
    else
        fprintf(stderr, "Message: %s\n", text);
}

// use_font(path, size, ranges [, offset Y]): a path that is no string is
// the empty path, which only sets the glyph offset of the built-in font.
int gui_use_font(lm_interpreter_t* s, void** l) {
    // Starts as nil so that release_popped gets a defined value even when parsing stops before a
    // path is popped.
    lm_value_t path = lmp_nil();
    float size = 0.0f;
    int ranges = 0;
    float offset = 0.0f;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &path);
    if (result == LM_FUNC_OK) result = lm_pop_real(s, l, &size);
    if (result == LM_FUNC_OK) result = lm_pop_int(s, l, &ranges);
    // Each step runs only while the status is good, so the first error is the one returned.
    // Without a fourth argument the offset stays 0.
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_real(s, l, &offset);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        // The pointer borrows the popped string, so the driver has to use it before path goes to
        // release_popped.
        const char* text = path.type == LM_TYPE_STRING && path.value.string ? path.value.string : "";
        if (Driver* driver = main_driver()) driver->onUseFont(text, size, ranges, offset);
    }
    // Reached on failure too: a path may already be popped when a later argument, such as the
    // size, fails to parse.
    return release_popped(s, l, path, result);
}

// Reports success even when there is no driver to seal anything.
int gui_seal_font(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    if (Driver* driver = main_driver()) driver->onSealFont();
    return LM_FUNC_OK;
}

// Shared by label, button, menu and menu_item: a call parses no arguments and raises an error.
int gui_reserved(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

// The text is held in a std::string, so the early return has nothing to release, unlike
// gui_use_font.
int gui_msgbox(lm_interpreter_t* s, void** l) {
    std::string text;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lmp_pop_stdstring(s, l, &text);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    show_message(text.c_str());
    return LM_FUNC_OK;
}

// The chosen paths as a LIST of strings at 0, 1, ...
int push_paths(lm_interpreter_t* s, void** l, const std::vector<std::string>& paths) {
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    int result = lm_init_coll(s, l, &list);
    if (result != LM_FUNC_OK) return result;
    for (std::size_t i = 0; i < paths.size() && result == LM_FUNC_OK; ++i) {
        lm_value_t key, value;
        lmp_make_value(s, l, key, (int)i);
        lmp_make_value(s, l, value, paths[i]);
        result = lm_set_coll(s, l, list, key, value);
    }
    // The list is pushed even when filling it stopped early; the element's error then takes
    // precedence over the result of the push.
    int pushed = lm_push_value(s, l, list);
    return result != LM_FUNC_OK ? result : pushed;
}

// The dialogs: [filter [, multiple]] for opening, [filter] for the others.
// The call returns once the player frame has run the dialog; nil when
// nothing was chosen.
template <bool Multiple>
int file_dialog(lm_interpreter_t* s, void** l, const char* kind) {
    std::string filter;
    int multiple = 0;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lmp_pop_stdstring(s, l, &filter);
    // With Multiple false a second argument is left unread for the closing bracket check to meet,
    // and multiple stays 0, so those dialogs never answer with a list.
    if (Multiple && result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &multiple);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    std::vector<std::string> paths;
    // The driver fills a local vector through its address, so it must be done with it before this
    // call returns.
    if (Driver* driver = main_driver()) driver->onPickFilesystem(kind, filter.c_str(), multiple != 0, &paths);
    if (paths.empty()) return lm_push_value(s, l, lmp_nil());
    // The flag decides the shape of the answer, not the number of paths: one file chosen with
    // multiple set gives a LIST with the single key 0, and without it a plain string.
    if (multiple != 0) return push_paths(s, l, paths);
    return lmp_push_stdstring(s, l, paths.front());
}

int gui_open_file_dialog(lm_interpreter_t* s, void** l) { return file_dialog<true>(s, l, "open/file"); }
int gui_save_file_dialog(lm_interpreter_t* s, void** l) { return file_dialog<false>(s, l, "save/file"); }
int gui_pick_directory_dialog(lm_interpreter_t* s, void** l) { return file_dialog<false>(s, l, "pick/directory"); }

// Called without brackets.
int gui_motherboard_signature(lm_interpreter_t* s, void** l) {
    // A nonzero status is returned at once, which relies on LM_FUNC_OK being zero.
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    std::string signature = std::string("ORVANE  v") + lmh_ver_string() + " motherboard";
    show_message(signature.c_str());
    return LM_FUNC_OK;
}

}  // namespace

void use_lib_gui_imgui(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_stk_type_name(s, GUI_IMGUI_TYPE, "GUI");
    // The creator is added without naming an interpreter, so it is tied to the first call; the
    // functions below belong to one interpreter and are registered on every call.
    if (first) gui_add_creator(GUI_IMGUI_TYPE, create_gui, destroy_gui);
    lm_register_func(s, "use_font", gui_use_font);
    lm_register_func(s, "seal_font", gui_seal_font);
    lm_register_func(s, "label", gui_reserved);
    lm_register_func(s, "button", gui_reserved);
    lm_register_func(s, "menu", gui_reserved);
    lm_register_func(s, "menu_item", gui_reserved);
    lm_register_func(s, "msgbox", gui_msgbox);
    lm_register_func(s, "open_file_dialog", gui_open_file_dialog);
    lm_register_func(s, "save_file_dialog", gui_save_file_dialog);
    lm_register_func(s, "pick_directory_dialog", gui_pick_directory_dialog);
    lm_register_func(s, "__motherboard_signature__", gui_motherboard_signature);
}

// The message box, the dialogs and the reserved names stay registered. Calling use_lib_gui_imgui
// again on this interpreter would bring the font functions back.
void booted_lib_gui_imgui(LMPInterpreter* p) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lm_remove_func(s, "use_font");
    lm_remove_func(s, "seal_font");
}
