#pragma once
// Stand-ins for the services of subsystems that are not built yet: the
// code-edit control. Each keeps the name and the contract the host calls;
// the subsystem that builds the real thing moves the declaration into its
// own header and removes the stand-in here.
#include "lmp_interpreter.h"

class Driver;
class DriverCodeEdit;

// The driver's code-edit control: none opens.
DriverCodeEdit* driver_sdl_code_edit_open(Driver* driver);
void driver_sdl_code_edit_close(DriverCodeEdit* edit);
