#pragma once
// The driver script library: DRIVER and the resource type names, the
// driver functions and their frame loop, and the verbs VALID, LOCK, UNLOCK
// (on the driver) and PLAY, STOP (on sprites).
#include "driver.h"
#include "lmp_interpreter.h"

void use_lib_driver(LMPInterpreter* p, bool first);

// The registry's main driver, or null when there is none.
Driver* lib_driver_main();
