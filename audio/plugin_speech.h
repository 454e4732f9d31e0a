#pragma once
// The built-in speech plugin. The host registers its four entry points as
// it registers a shared object's exports, under the name "plugin_speech".
// Its one script function, say, speaks English text through the phoneme
// speech kit and plays it as the interpreter's PCM sound.
#include "plugin_abi.h"

struct SpeechKitCalls;

unsigned int get_plugin_version_speech();
void load_plugin_speech(LMPAPI* api);
void unload_plugin_speech();
void use_plugin_speech(LMPInterpreter* p, bool first);

// The kit say renders with; tests hand in a recording one, null gives the
// speech kit back.
void plugin_speech_use_kit(const SpeechKitCalls* kit);
