#pragma once
// The one place that opens the script runtime the way the host does: the
// process-wide services once, then every script library on each
// interpreter.
#include "lmp_interpreter.h"

// Before the first interpreter is opened, and after the last is closed.
void runtime_open(void);
void runtime_close(void);

// Every script library on p; `first` for the process's first interpreter,
// which also installs the libraries' verb handlers.
void runtime_use_libs(LMPInterpreter* p, bool first);
