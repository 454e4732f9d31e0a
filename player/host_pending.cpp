/*
 * Gives the audio, web and code-editor entry points empty bodies: those that return a pointer
 * answer null, the others leave their arguments untouched.
 */
#include "host_pending.h"

#include "lmp_interpreter.h"
#include "lmp_types.h"

Synth* audio_create() { return nullptr; }
void audio_destroy(Synth*) {}
void use_lib_audio(LMPInterpreter*, bool) {}
void audio_reset(void*) {}
void audio_pause(void*, bool) {}
AudioSfx* audio_sfx(AudioWave*) { return nullptr; }

void web_open() {}
void web_close() {}
void use_lib_web(LMPInterpreter*, bool) {}

DriverCodeEdit* driver_sdl_code_edit_open(Driver*) { return nullptr; }
void driver_sdl_code_edit_close(DriverCodeEdit*) {}
