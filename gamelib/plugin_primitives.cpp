#include "plugin_primitives.h"

// The host's table, copied at load; its two pointers stay null until then.
static LMPAPI _api;

unsigned int get_plugin_version_primitives() { return LMP_PLUGIN_VERSION; }

void load_plugin_primitives(LMPAPI* api) { _api = *api; }

void unload_plugin_primitives() {}

void use_plugin_primitives(LMPInterpreter*, bool) {}
