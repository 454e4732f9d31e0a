#pragma once
// The driver of the headless host: the SDL driver, never opened, so that
// scripts record drawing and load resources without a window. It is the
// registry's main driver while an interpreter is open.
#include "lmp_interpreter.h"

// Makes the driver for the interpreter; with a disk, prepares it as the
// player's first frame does: the content folder's "main.palette" (else the
// working directory's "templates/main.palette") and "main.tiles", the
// renderer settings and the frame rates.
void headless_driver_open(LMPInterpreter* p, bool disk);
// Releases what the driver holds and the driver itself, after the
// interpreter whose resources used it has closed.
void headless_driver_close(void);
