#pragma once
// Opens an interpreter the way the host does: every script library of the
// runtime, in the host's registration order.
#include "lmp_interpreter.h"

// Process-wide set-up and tear-down around every interpreter.
void runtime_open();
void runtime_close();

void runtime_use_libs(LMPInterpreter* p, bool first);
