#pragma once

// The one place where the system talks to Linux and its desktop for files,
// folders, paths, threads, message boxes, text input and external programs.
// Every path given or returned is in the operating system's form: callers
// convert with Encoding::toOs and Encoding::fromOs. No operation raises;
// failures show only in the boolean result or a string fall-back.

#include <string>

// The resolved absolute path of the running executable; the host sets it once
// before other threads start.
extern std::string platform_bin_path;

// Paths and folders.
bool platform_make_directory(const char* path);
void platform_accredit_directory(const char* path);
std::string platform_this_path();
std::string platform_document_path();
void platform_set_current_directory(const char* path);
std::string platform_get_current_directory();
bool platform_equal(const char* a, const char* b);
bool platform_is_parent_of(const char* parent, const char* child);
std::string platform_absolute_of(const std::string& path);
// Turns every backslash into a slash.
void platform_uniform_separators(std::string& path);
// Whether path names an existing entry that, with "." and ".." taken away
// and every symbolic link followed, lies strictly inside folder (itself
// resolved the same way).
bool platform_resolves_inside(const char* path, const char* folder);

// Moving, copying and removing files and folders.
bool platform_move_directory(const char* from, const char* to);
bool platform_move_file(const char* from, const char* to);
bool platform_copy_directory(const char* from, const char* to);
bool platform_copy_file(const char* from, const char* to);
bool platform_remove_file(const char* path, bool toTrash);
bool platform_remove_directory(const char* path, bool toTrash);
bool platform_remove_to_trash_bin(const char* path);

// External programs and threads.
void platform_surf(const char* url);
void platform_explore(const char* path);
void platform_set_thread_name(const char* name);

// Console, message boxes and text input.
void platform_redirect_io_to_console();
// True without a display, or when ORVANE_HEADLESS marks the run as
// unattended (tests under a virtual display): nothing may wait for a click.
bool platform_unattended();
void platform_msgbox(const char* text, const char* caption);
void platform_open_input();
void platform_close_input();
void platform_set_input_screen_pos(int x, int y);
