#pragma once
// What the player hands the driver: the window title, the plugin block of
// the host-function table and the editor plug-in hooks.
#include <string>

#include "lib_editor.h"
#include "player_paths.h"
#include "plugin_abi.h"

// The plugin block of an interpreter's host-function table, or null.
LMPAPI_Internal* orvane_plugin_block(LMPInterpreter* p);
