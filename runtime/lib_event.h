#pragma once
// Extended events: SDL user events that carry a kind and a value from the
// interpreter thread or the GUI's handlers to the main thread's event loop.
#include "lmp_interpreter.h"

// The SDL event type of an extended event is this plus its kind.
constexpr unsigned int EVENT_EXTENDED_BASE = 0x8000;
// The user event numbers reserved for extended events.
constexpr int EVENT_EXTENDED_COUNT = 2;

enum EventExtendedEvents : int {
    EVENT_EXTENDED_MENU = 2,
};

// For EVENT_EXTENDED_MENU, the menu command.
enum EventExtendedDatas : int {
    EVENT_DATA_NONE = 0,
    EVENT_DATA_MENU_RESUME = 2,
    EVENT_DATA_MENU_INPUT = 3,
    EVENT_DATA_MENU_OPTIONS = 4,
    EVENT_DATA_MENU_ABOUT = 5,
};

// Safe from any thread; a full SDL queue, or no SDL, drops the event.
void event_push(EventExtendedEvents kind, EventExtendedDatas data);

void use_lib_event(LMPInterpreter* p, bool first);
