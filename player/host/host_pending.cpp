#include "host_pending.h"

#include "lmp_interpreter.h"
#include "lmp_types.h"

void use_lib_audio(LMPInterpreter*, bool) {}

DriverCodeEdit* driver_sdl_code_edit_open(Driver*) { return nullptr; }
void driver_sdl_code_edit_close(DriverCodeEdit*) {}
