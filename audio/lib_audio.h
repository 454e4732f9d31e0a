#pragma once
// The script library "audio": the functions wave, sfx, use_sound_font and
// set_volume, the types WAVE (a list of tones) and SFX_ID (a playing
// effect), and PLAY and STOP on music strings, channels, effect ids and the
// driver's MIDI resources. Every call reaches the interpreter's Synth; the
// library keeps no state of its own.
#include "lmp_interpreter.h"

void use_lib_audio(LMPInterpreter* p, bool first);
