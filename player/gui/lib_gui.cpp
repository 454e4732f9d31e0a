/*
 * Maps GUI type codes to their create and destroy functions; creation looks up the code it is
 * given, destruction the code the object itself reports.
 */
#include "lib_gui.h"

#include <map>

#include "lmp_interpreter.h"

namespace {

typedef std::map<unsigned, GuiManipulator> GuiCreators;

GuiCreators* gui_creators = nullptr;

}  // namespace

void gui_open() { gui_creators = lmp_new<GuiCreators>(); }

void gui_close() { lmp_delete(gui_creators); }

void gui_add_creator(unsigned type, Gui* (*create)(), void (*destroy)(Gui*)) {
    if (gui_creators) (*gui_creators)[type] = GuiManipulator{create, destroy};
}

void gui_remove_creator(unsigned type) {
    if (gui_creators) gui_creators->erase(type);
}

Gui* gui_create(unsigned type, lm_interpreter_t*) {
    if (!gui_creators) return nullptr;
    auto found = gui_creators->find(type);
    return found == gui_creators->end() ? nullptr : found->second.create();
}

void gui_destroy(Gui* gui) {
    if (!gui_creators) return;
    // The type is read through the pointer, so gui must not be null while the table is open.
    auto found = gui_creators->find(gui->type());
    if (found != gui_creators->end()) found->second.destroy(gui);
}

void use_lib_gui(LMPInterpreter*, bool) {}
