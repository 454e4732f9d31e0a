#include "host_pending.h"

#include "lmp_interpreter.h"
#include "lmp_types.h"

void web_open() {}
void web_close() {}
void use_lib_web(LMPInterpreter*, bool) {}

DriverCodeEdit* driver_sdl_code_edit_open(Driver*) { return nullptr; }
void driver_sdl_code_edit_close(DriverCodeEdit*) {}
