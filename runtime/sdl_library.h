#pragma once
// The few SDL calls the runtime and the player library make (clipboard,
// message box, text input position, extended events, the editor plug-ins'
// event polling) reach SDL through here. SDL and the libraries
// under it take longer to map and relocate than a short headless run takes
// to run, so the process loads it only when one of these calls comes; a host
// that links SDL itself gets the very library it already holds, state and all.

#include <SDL.h>

struct SdlLibrary {
    decltype(&SDL_SetClipboardText) SetClipboardText;
    decltype(&SDL_GetClipboardText) GetClipboardText;
    decltype(&SDL_HasClipboardText) HasClipboardText;
    decltype(&SDL_free) free;
    decltype(&SDL_ShowSimpleMessageBox) ShowSimpleMessageBox;
    decltype(&SDL_SetTextInputRect) SetTextInputRect;
    decltype(&SDL_PushEvent) PushEvent;
    decltype(&SDL_RegisterEvents) RegisterEvents;
    decltype(&SDL_PollEvent) PollEvent;
};

// SDL, loaded on the first call; null when the process cannot load it, which
// callers treat as SDL failing the call. The moment the runtime first holds
// SDL it reserves the user event numbers of the extended events.
const SdlLibrary* sdl_library();

// SDL only when the process holds it already: nothing is loaded.
const SdlLibrary* sdl_library_if_loaded();
