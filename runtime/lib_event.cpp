#include "lib_event.h"

#include <SDL.h>

void event_push(EventExtendedEvents kind, EventExtendedDatas data) {
    SDL_Event event;
    SDL_zero(event);
    event.type = EVENT_EXTENDED_BASE + (unsigned int)kind;
    event.user.code = data;
    SDL_PushEvent(&event);
}

// The numbers SDL hands out are not used: extended events are always typed
// from the first user event number.
void use_lib_event(LMPInterpreter*, bool) { SDL_RegisterEvents(2); }
