#pragma once
// Stand-ins for the services and script libraries of subsystems that are not
// built yet: the audio script library and the web client.
// Each keeps the name and the contract the
// host calls; the subsystem that builds the real thing moves the
// declaration into its own header and removes the stand-in here.
#include "lmp_interpreter.h"

class Driver;

// The audio script library: none yet, so scripts reach no sound.
void use_lib_audio(LMPInterpreter* p, bool first);

// The web client library: web_close waits for running requests.
void web_open();
void web_close();
void use_lib_web(LMPInterpreter* p, bool first);

