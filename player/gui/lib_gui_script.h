#pragma once
// The GUI's script functions: the boot program's font requests, the
// message box and the native file dialogs, and names kept for a script GUI.
// Each reaches the player's window through the main driver's layers.
#include "lmp_interpreter.h"

void use_lib_gui_imgui(LMPInterpreter* p, bool first);
// Removes use_font and seal_font once the boot program has run, so only
// that program can request fonts.
void booted_lib_gui_imgui(LMPInterpreter* p);
