#pragma once
// What the player hands the driver: the window title, the plugin block of
// the host-function table and the editor plug-in hooks.
#include <string>

#include "player_paths.h"
#include "plugin_abi.h"

// The plugin block of an interpreter's host-function table, or null.
LMPAPI_Internal* orvane_plugin_block(LMPInterpreter* p);

// Editor plug-ins: none exist in this system, so creating answers null.
struct EditorPlugins;
EditorPlugins* editor_create_plugin();
void editor_plug(Driver* driver, LMPInterpreter* p, EditorPlugins* plugins);
void editor_destroy_plugin(EditorPlugins* plugins);
