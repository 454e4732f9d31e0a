#pragma once
// The coroutine script library: COROUTINE, YIELD, GET_ERROR and WAIT_FOR,
// the verbs START and ABORT on CO values, and iterating a CO value.
#include "coroutine.h"
#include "lmp_interpreter.h"

void use_lib_co(LMPInterpreter* p, bool first);
