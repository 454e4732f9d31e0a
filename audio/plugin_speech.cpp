#include "plugin_speech.h"

// The host's table, kept from load to unload; the speech functions reach
// the interpreter through it.
static LMPAPI* _api = nullptr;

unsigned int get_plugin_version_speech() { return LMP_PLUGIN_VERSION; }

void load_plugin_speech(LMPAPI* api) { _api = api; }

void unload_plugin_speech() { _api = nullptr; }

void use_plugin_speech(LMPInterpreter*, bool) {}
