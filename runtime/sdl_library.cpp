#include "sdl_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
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
           resolve(handle, "SDL_RegisterEvents", &library.RegisterEvents) &&
           resolve(handle, "SDL_PollEvent", &library.PollEvent);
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

namespace {

int is_sdl_object(dl_phdr_info* info, size_t, void*) {
    const char* slash = strrchr(info->dlpi_name, '/');
    const char* file = slash ? slash + 1 : info->dlpi_name;
    return strncmp(file, "libSDL2", 7) == 0;
}

// Whether the process holds an object whose file is named as SDL's. A
// dlopen that must not load still looks the name up in the loader's cache,
// and mapping and unmapping the cache costs more than the rest of a short
// run's start-up.
bool sdl_object_held() { return dl_iterate_phdr(is_sdl_object, nullptr) != 0; }

}  // namespace

const SdlLibrary* sdl_library_if_loaded() {
    if (!sdl_object_held()) return nullptr;
    return acquire(RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}
