#pragma once
// The SDL driver's script library: load_resource and load_blank, and, for
// the first interpreter, the creator of the SDL driver kind ('SL').
#include "driver.h"
#include "lmp_interpreter.h"

void use_lib_driver_sdl(LMPInterpreter* p, bool first);
// The SDL kind's destroy function: runs the driver's destructor and gives
// its memory back.
void destroy_driver(Driver* driver);
