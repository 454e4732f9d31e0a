#pragma once
// Small general script functions: ASSERT, SWAP, IIF, 32-bit bit operations,
// and the random numbers srnd and rnd that take the place of the core's.
#include <cstdint>

#include "lmp_interpreter.h"

// Seeds the process-wide generator from two words, as srnd and the library's
// registration do.
void utility_seed_random(uint64_t a, uint64_t b);
// A random integer from lo to hi inclusive (the bounds may come in either
// order), drawn without bias from the shared generator.
int64_t utility_random_between(int64_t lo, int64_t hi);

void use_lib_utils(LMPInterpreter* p, bool first);
