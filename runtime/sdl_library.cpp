#include "sdl_library.h"

#include <dlfcn.h>

#include <mutex>

#include "lib_event.h"

namespace {

std::mutex acquiring;
const SdlLibrary* held = nullptr;
SdlLibrary library;

template <typename Function>
bool resolve(void* handle, const char* name, Function* into) {
    *into = reinterpret_cast<Function>(dlsym(handle, name));
    return *into != nullptr;
}

bool resolve_all(void* handle) {
    return resolve(handle, "SDL_SetClipboardText", &library.SetClipboardText) &&
           resolve(handle, "SDL_GetClipboardText", &library.GetClipboardText) &&
           resolve(handle, "SDL_HasClipboardText", &library.HasClipboardText) &&
           resolve(handle, "SDL_free", &library.free) &&
           resolve(handle, "SDL_ShowSimpleMessageBox", &library.ShowSimpleMessageBox) &&
           resolve(handle, "SDL_SetTextInputRect", &library.SetTextInputRect) &&
           resolve(handle, "SDL_PushEvent", &library.PushEvent) &&
           resolve(handle, "SDL_RegisterEvents", &library.RegisterEvents);
}

// A library that lacks one of the calls is not used at all, and its handle
// stays open: the process may hold it for other reasons.
const SdlLibrary* acquire(int mode) {
    std::lock_guard<std::mutex> lock(acquiring);
    if (held) return held;
    void* handle = dlopen("libSDL2-2.0.so.0", mode);
    if (!handle || !resolve_all(handle)) return nullptr;
    library.RegisterEvents(EVENT_EXTENDED_COUNT);
    held = &library;
    return held;
}

}  // namespace

const SdlLibrary* sdl_library() { return acquire(RTLD_NOW | RTLD_LOCAL); }

const SdlLibrary* sdl_library_if_loaded() { return acquire(RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD); }
