#pragma once
// Stand-ins for the services and script libraries of subsystems that are not
// built yet: the audio script library and the
// code-edit control. Each keeps the name and the contract the
// host calls; the subsystem that builds the real thing moves the
// declaration into its own header and removes the stand-in here.
#include "lmp_interpreter.h"

class Driver;
class DriverCodeEdit;

// The audio script library: none yet, so scripts reach no sound.
void use_lib_audio(LMPInterpreter* p, bool first);

// The driver's code-edit control: none opens.
DriverCodeEdit* driver_sdl_code_edit_open(Driver* driver);
void driver_sdl_code_edit_close(DriverCodeEdit* edit);
