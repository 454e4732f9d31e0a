#include "host_pending.h"

#include "lmp_interpreter.h"
#include "lmp_types.h"

DriverCodeEdit* driver_sdl_code_edit_open(Driver*) { return nullptr; }
void driver_sdl_code_edit_close(DriverCodeEdit*) {}
