/*
 * Backs host calls and script functions with the platform layer and SDL's clipboard. Each script
 * function consumes its whole argument list before it acts, so a malformed call stops short of the
 * platform or SDL. Paths, links and commands are converted to the system's encoding on the way
 * out, and folders back on the way in. The two switches are shared by all interpreters and checked
 * only in the script functions, so the host's own clipboard read ignores them.
 */
#include "lib_system.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "encoding.h"
#include "lmp_hooks.h"
#include "lmp_types.h"
#include "sdl_library.h"
#include "platform.h"

// Each check loads the switch afresh, so a change counts from the next call on; a command already
// past its check still runs.
static std::atomic<bool> api_sys_enabled{false};
static std::atomic<bool> api_get_clipboard_text_enabled{false};

bool system_get_api_sys_enabled() { return api_sys_enabled.load(); }
void system_set_api_sys_enabled(bool enabled) { api_sys_enabled.store(enabled); }
bool system_get_api_get_clipboard_text_enabled() { return api_get_clipboard_text_enabled.load(); }
void system_set_api_get_clipboard_text_enabled(bool enabled) { api_get_clipboard_text_enabled.store(enabled); }

bool system_try_redirect_io_to_console() {
    // The name is relative, so the order against system_set_current_directory matters; the file is
    // only opened, never read.
    FILE* marker = fopen("show_console", "r");
    if (!marker) return false;
    fclose(marker);
    platform_redirect_io_to_console();
    return true;
}

void system_set_current_directory(const char* path) {
    platform_set_current_directory(Encoding::toOs(path).c_str());
}

int system_set_clipboard_text(const char* text) {
    const SdlLibrary* sdl = sdl_library();
    return sdl ? sdl->SetClipboardText(text) : -1;
}

std::string system_get_clipboard_text() {
    const SdlLibrary* sdl = sdl_library();
    // SDL allocates this text and wants it back through its own free, so it is copied into the
    // string first.
    char* held = sdl ? sdl->GetClipboardText() : nullptr;
    std::string text = held ? held : "";
    if (held) sdl->free(held);
    return text;
}

bool system_has_clipboard_text() {
    const SdlLibrary* sdl = sdl_library();
    return sdl && sdl->HasClipboardText() == SDL_TRUE;
}

void system_surf(const char* url) { platform_surf(Encoding::toOs(url).c_str()); }
void system_explore(const char* path) { platform_explore(Encoding::toOs(path).c_str()); }

// Script functions.

static int close_without_args(lm_interpreter_t* s, void** l) {
    // LM_FUNC_OK is zero, so this pattern passes any other status straight back to the caller.
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    return lm_attempt_close_bracket(s, l);
}

// Use *text only after LM_FUNC_OK: it may already be filled when the closing bracket fails.
static int pop_one_string(lm_interpreter_t* s, void** l, std::string* text) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lmp_pop_stdstring(s, l, text)) return result;
    return lm_attempt_close_bracket(s, l);
}

static int system_show_console(lm_interpreter_t* s, void** l) {
    if (int result = close_without_args(s, l)) return result;
    platform_redirect_io_to_console();
    return LM_FUNC_OK;
}

// The argument is optional and counts as 1 when left out: no argument or 5 passes 2 on, 0 passes
// 1.
static int system_set_output_visible(lm_interpreter_t* s, void** l) {
    int visible = 1;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (lm_has_arg(s, l)) {
        if (int result = lm_pop_int(s, l, &visible)) return result;
    }
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    lmp_set_output_shown(lmp_get_interpreter_plus(s), visible ? 2 : 1);
    return LM_FUNC_OK;
}

// Takes its own copy of folder because both conversions rewrite it in place.
static int push_folder(lm_interpreter_t* s, void** l, std::string folder) {
    Encoding::fromOs(folder);
    platform_uniform_separators(folder);
    return lmp_push_stdstring(s, l, folder);
}

static int system_get_app_directory(lm_interpreter_t* s, void** l) {
    if (int result = close_without_args(s, l)) return result;
    return push_folder(s, l, platform_this_path());
}

static int system_get_current_directory(lm_interpreter_t* s, void** l) {
    if (int result = close_without_args(s, l)) return result;
    return push_folder(s, l, platform_get_current_directory());
}

static int system_script_set_current_directory(lm_interpreter_t* s, void** l) {
    std::string path;
    if (int result = pop_one_string(s, l, &path)) return result;
    system_set_current_directory(path.c_str());
    return LM_FUNC_OK;
}

static int system_script_set_clipboard_text(lm_interpreter_t* s, void** l) {
    std::string text;
    if (int result = pop_one_string(s, l, &text)) return result;
    system_set_clipboard_text(text.c_str());
    return LM_FUNC_OK;
}

static int system_script_get_clipboard_text(lm_interpreter_t* s, void** l) {
    if (int result = close_without_args(s, l)) return result;
    if (!system_get_api_get_clipboard_text_enabled()) {
        // The empty text is pushed before the prompt, so the call has a value whatever status the
        // prompt returns.
        lmp_push_stdstring(s, l, "");
        return lmp_func_prompt_disabled(s, l, "GET_CLIPBOARD_TEXT()");
    }
    return lmp_push_stdstring(s, l, system_get_clipboard_text());
}

// Not guarded by the switch: it tells whether there is text, not what it says.
static int system_script_has_clipboard_text(lm_interpreter_t* s, void** l) {
    if (int result = close_without_args(s, l)) return result;
    return lm_push_int(s, l, system_has_clipboard_text() ? 1 : 0);
}

// Written bare in scripts, without brackets, unlike the other functions here.
static int system_os(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    return lmp_push_stdstring(s, l, "LINUX");
}

// The command goes to the shell as the script wrote it: running it is what
// sys is for, and the switch is what protects the user.
static int system_sys(lm_interpreter_t* s, void** l) {
    std::string command;
    if (int result = pop_one_string(s, l, &command)) return result;
    // An empty command succeeds without a prompt, even with the switch off.
    if (command.empty()) return LM_FUNC_OK;
    if (!system_get_api_sys_enabled()) return lmp_func_prompt_disabled(s, l, ("SYS(\"" + command + "\")").c_str());
    Encoding::toOs(command);
    // Writes out buffered output first, so that it appears ahead of what the command prints.
    fflush(nullptr);
    (void)!system(command.c_str());
    // Reached once the command has ended; its exit status is dropped and no value is pushed.
    return LM_FUNC_OK;
}

// Registration is per interpreter, so the flag for the first one is ignored.
void use_lib_system(LMPInterpreter* interpreter, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(interpreter);
    if (!s) return;
    lm_register_func(s, "show_console", system_show_console);
    lm_register_func(s, "set_output_visible", system_set_output_visible);
    lm_register_func(s, "get_app_directory", system_get_app_directory);
    lm_register_func(s, "get_current_directory", system_get_current_directory);
    lm_register_func(s, "set_current_directory", system_script_set_current_directory);
    lm_register_func(s, "set_clipboard_text", system_script_set_clipboard_text);
    lm_register_func(s, "get_clipboard_text", system_script_get_clipboard_text);
    lm_register_func(s, "has_clipboard_text", system_script_has_clipboard_text);
    lm_register_func(s, "os", system_os);
    lm_register_func(s, "sys", system_sys);
}
