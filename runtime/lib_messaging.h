#pragma once
// Reserves the script name "messenger" for messaging; every call fails.
#include "lmp_interpreter.h"

void use_lib_messaging(LMPInterpreter* p, bool first);
