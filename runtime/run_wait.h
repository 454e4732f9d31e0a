#pragma once
// Waits on the interpreter thread that end early when the program is stopped
// or the window closes, so neither a long sleep nor a pause holds up the
// host's stop or quit.
#include "lmp_interpreter.h"

// How often a wait looks at the run flags.
constexpr int RUN_WAIT_SLICE_MS = 30;

// Sleeps for the given seconds in slices, returning early once the
// interpreter is stopped or quitted. Zero, negative and NaN seconds wait
// nothing; a huge or infinite wait is clamped to a day.
void run_wait_sleep(LMPInterpreter* p, double seconds);

// While the interpreter is paused and neither stopped nor quitted, sleeps a
// slice and then calls each_slice (when given) with its argument.
void run_wait_while_paused(LMPInterpreter* p, void (*each_slice)(void* arg), void* arg);
