#pragma once
// The math library: vectors, quaternions and 4 × 4 matrices as the complex
// library's stacked values, their constructors and functions, transform
// builders, the arithmetic operators on them and flat intersection tests.
#include "lmp_interpreter.h"

// Installs the five calculation operators and registers the library's
// functions on p; every interpreter gets the same, first or not.
void use_lib_math(LMPInterpreter* p, bool first);
