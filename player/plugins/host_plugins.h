#pragma once
// The host's opening of the plugin host: the table's slots that come from
// outside the player library and the two built-in plugins.
#include "lib_plugin.h"

// Opens the plugin host with the built-in plugins and, when
// loadSharedObjects, the shared objects of the list and of "plugins/x64";
// answers the table (the same one on every call).
LMPAPI* host_plugins_open(bool loadSharedObjects, const char* pluginList);
void host_plugins_close();

// Registers the drawing plugin, then the speech plugin.
int _open_internal_plugin(PluginRegister registerFunction);
