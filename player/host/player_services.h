#pragma once
// What the player hands the layers beneath it through the host's services:
// the window title, the settings path (which the persistence library also
// keeps its variables beside), the plugin block of the host-function table
// and the editor plug-in hooks.
#include "plugin_abi.h"

// The plugin block of an interpreter's host-function table, or null.
LMPAPI_Internal* orvane_plugin_block(LMPInterpreter* p);
// Fills the host's services with the player's answers. A host calls it at
// start-up, before it starts a thread of its own.
void player_install_host_services();
