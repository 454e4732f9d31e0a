#pragma once
// The process-wide table through which a GUI of a given kind is made and
// destroyed by its type code.
#include "gui.h"

// How one kind of GUI is made and destroyed.
struct GuiManipulator {
    Gui* (*create)();
    void (*destroy)(Gui* gui);
};

// The creator table exists between gui_open and gui_close; outside that
// span (a host that never opens it, such as a test of one library) adding
// and removing do nothing, creating answers null and destroying leaves the
// GUI alive. It has no lock: creators are added while the first interpreter
// opens, and GUIs destroyed at shutdown.
void gui_open();
// Frees every record with the table.
void gui_close();
// A type that has a record already gets both functions replaced.
void gui_add_creator(unsigned type, Gui* (*create)(), void (*destroy)(Gui*));
void gui_remove_creator(unsigned type);
// Null when the type has no creator. The interpreter is not used.
Gui* gui_create(unsigned type, lm_interpreter_t* s);
// Nothing happens (the GUI stays alive) when its type has no record.
void gui_destroy(Gui* gui);
// Registers no script function.
void use_lib_gui(LMPInterpreter* p, bool first);
