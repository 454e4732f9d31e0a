#pragma once
// Reserves the script name "neural" for neural networks; every call fails.
#include "lmp_interpreter.h"

void use_lib_neural_network(LMPInterpreter* p, bool first);
