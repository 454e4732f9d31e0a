#pragma once
// The built-in drawing-primitives plugin: the script drawing and input
// functions. The host registers its four entry points as it registers a
// shared object's exports, under the name "plugin_primitives".
#include "plugin_abi.h"

unsigned int get_plugin_version_primitives();
void load_plugin_primitives(LMPAPI* api);
void unload_plugin_primitives();
void use_plugin_primitives(LMPInterpreter* p, bool first);
