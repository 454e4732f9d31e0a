/*
 * Shows messages and places the text input area through SDL, asking for the library at each call
 * because it may be unavailable. Messages then go to stderr, while a text position is dropped.
 */
#include <cstdio>
#include <cstdlib>

#include "encoding.h"
#include "platform.h"
#include "sdl_library.h"

static std::string to_os(const char* text) { return Encoding::toOs(text ? text : ""); }

void platform_redirect_io_to_console() {}

static bool env_set(const char* name) {
    const char* value = getenv(name);
    // A variable set to an empty string counts as unset.
    return value && *value;
}

bool platform_unattended() {
    return env_set("ORVANE_HEADLESS") || (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"));
}

void platform_msgbox(const char* text, const char* caption) {
    const SdlLibrary* sdl = platform_unattended() ? nullptr : sdl_library();
    // SDL answers 0 on success; any other result falls through to stderr, where the text is
    // converted with to_os first.
    if (sdl && sdl->ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption ? caption : "", text ? text : "",
                                         nullptr) == 0)
        return;
    fprintf(stderr, "%s: %s\n", to_os(caption).c_str(), to_os(text).c_str());
}

void platform_open_input() {}

void platform_close_input() {}

void platform_set_input_screen_pos(int x, int y) {
    SDL_Rect rect = {x, y, 20, 20};
    if (const SdlLibrary* sdl = sdl_library()) sdl->SetTextInputRect(&rect);
}
