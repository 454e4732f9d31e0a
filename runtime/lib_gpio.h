#pragma once
// Reserves the script name "gpio" for GPIO pins; every call fails.
#include "lmp_interpreter.h"

void use_lib_gpio(LMPInterpreter* p, bool first);
