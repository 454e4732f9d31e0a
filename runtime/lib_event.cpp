#include "lib_event.h"

#include "sdl_library.h"

void event_push(EventExtendedEvents kind, EventExtendedDatas data) {
    const SdlLibrary* sdl = sdl_library();
    if (!sdl) return;
    SDL_Event event{};
    event.type = EVENT_EXTENDED_BASE + (unsigned int)kind;
    event.user.code = data;
    sdl->PushEvent(&event);
}

// The numbers SDL hands out are not used: extended events are always typed
// from the first user event number. Holding SDL reserves them; a process
// without SDL yet reserves them when it loads it.
void use_lib_event(LMPInterpreter*, bool) { sdl_library_if_loaded(); }
