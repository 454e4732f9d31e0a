#pragma once
// The built-in speech plugin. The host registers its four entry points as
// it registers a shared object's exports, under the name "plugin_speech".
#include "plugin_abi.h"

unsigned int get_plugin_version_speech();
void load_plugin_speech(LMPAPI* api);
void unload_plugin_speech();
void use_plugin_speech(LMPInterpreter* p, bool first);
