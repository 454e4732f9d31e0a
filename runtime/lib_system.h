#pragma once
// Operating-system facilities for scripts and the host: the console marker,
// the working folder, the clipboard, opening links and folders, the name of
// the system and shell commands. Reading the clipboard and running commands
// are guarded by two process-wide switches, off until the host turns them on.
#include <string>

#include "lmp_interpreter.h"

// True when a readable file "show_console" is in the working directory.
bool system_try_redirect_io_to_console();
void system_set_current_directory(const char* path);

// The clipboard: SDL's result (0 on success, -1 without SDL); its text,
// empty when there is none; whether the clipboard holds text.
int system_set_clipboard_text(const char* text);
std::string system_get_clipboard_text();
bool system_has_clipboard_text();

void system_surf(const char* url);
void system_explore(const char* path);

// The security switches. The host's main thread sets them while interpreter
// threads read them.
bool system_get_api_sys_enabled();
void system_set_api_sys_enabled(bool enabled);
bool system_get_api_get_clipboard_text_enabled();
void system_set_api_get_clipboard_text_enabled(bool enabled);

void use_lib_system(LMPInterpreter* interpreter, bool first);
