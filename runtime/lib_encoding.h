#pragma once
// The encoding library: the conversions of encoding.h serve other libraries
// and the host; scripts get no functions of their own from it.
#include "lmp_interpreter.h"

void use_lib_encoding(LMPInterpreter* p, bool first);
