#pragma once
// Debugging aids: the boot program's call-depth setting and the graphics
// backend's debug-output hook.
#include "lmp_interpreter.h"

// Registers set_call_stack_threshold; booted_lib_debug removes it again once
// the boot program has run, so only that program can call it.
void use_lib_debug(LMPInterpreter* p, bool first);
void booted_lib_debug(LMPInterpreter* p);

// Prints nothing.
int debug_print(const char* format, ...);
