#pragma once
// The plugin host: the built-in plugins and the shared objects of
// "plugins/x64", each handed the one host-function table. Opened once per
// process on the interpreter thread, before the interpreter, and closed
// after the interpreter is.
#include "plugin_abi.h"
#include "plugin_slot_names.h"

// How the built-in plugins are registered: a name and the four entry points.
typedef void (*PluginRegister)(const char* name, LMPGetPluginVersion version, LMPLoadPlugin load,
                               LMPUnloadPlugin unload, LMPUsePlugin use);
typedef int (*PluginOpenInternal)(PluginRegister registerFunction);

// The folder plugins are loaded from, relative to the working directory.
constexpr const char* PLUGIN_FOLDER = "plugins/x64";

// Fills the table and opens the plugin host: the built-in plugins that
// openInternal registers, then, when loadSharedObjects, the ";"-separated
// file names of pluginList in "plugins/x64", then the rest of that folder.
// The slots the host fills from outside this library (its versions, the
// driver's functions, the sound-effect factory, the date and image
// functions and the security switches) are taken from fed. Answers how many
// plugins were loaded; 0, with nothing done, while the host is open.
int plugin_open(const LMPAPI& fed, PluginOpenInternal openInternal, bool loadSharedObjects, const char* pluginList,
                LMPAPI** out);
// Unloads every plugin; answers how many.
int plugin_close();
// Lets every plugin register its script functions, then adds LOADED_PLUGINS.
void use_lib_plugin(LMPInterpreter* p, bool first);

// The slots of the table that this library fills with fixed host functions.
void plugin_fill_fixed_slots(LMPAPI& api);

// Fills a table from one value per slot, in slot order. The host fills its
// own table in plugin_open; this is for tools and plugins that assemble one.
#define PLUGIN_SLOT_PARAMETER(name) , decltype(LMPAPI::name) name
void plugin_make_api(LMPAPI& api LMPAPI_SLOTS(PLUGIN_SLOT_PARAMETER));
#undef PLUGIN_SLOT_PARAMETER
