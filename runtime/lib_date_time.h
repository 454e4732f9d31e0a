#pragma once
// The wall clock for the host and plugins.
#include "lmp_interpreter.h"

// The current time in seconds since the epoch; the local hour, minute and
// second go through each pointer that is not null.
unsigned long date_time_now(int* hour, int* minute, int* second);
// The local time as "HH:MM:SS", in a buffer the next call overwrites.
const char* date_time_now_string();

void use_lib_date_time(LMPInterpreter* p, bool first);
