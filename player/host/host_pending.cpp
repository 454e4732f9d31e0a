/*
 * Gives the audio and web library calls empty bodies.
 */
#include "host_pending.h"

#include "lmp_interpreter.h"
#include "lmp_types.h"

void use_lib_audio(LMPInterpreter*, bool) {}

void web_open() {}
void web_close() {}
void use_lib_web(LMPInterpreter*, bool) {}
