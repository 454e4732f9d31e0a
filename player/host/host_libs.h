#pragma once
// The one place that opens the script libraries the way the host does: the
// process-wide services once, then every script library on each
// interpreter. The player and the headless host both come through here, so
// the registration list exists once.
#include "lmp_interpreter.h"

// Before the first interpreter is opened, and after the last is closed.
void host_libs_open(void);
void host_libs_close(void);

// Every script library on p, in the host's registration order; `first` for
// the process's first interpreter, which also installs the libraries' verb
// handlers.
void host_libs_use(LMPInterpreter* p, bool first);
