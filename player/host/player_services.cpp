/*
 * Stores the player's functions in the shared host services, through which other layers then call
 * them. The stores take no lock, so they must finish before another thread reads the services.
 */
#include "player_services.h"

#include "host_services.h"
#include "lib_editor.h"
#include "lmp_interpreter.h"
#include "player_paths.h"

LMPAPI_Internal* orvane_plugin_block(LMPInterpreter* p) {
    // Null until a table is attached with lmp_set_plugin_api, hence the check.
    LMPAPI* table = static_cast<LMPAPI*>(lmp_get_plugin_api(p));
    return table ? table->internal : nullptr;
}

void player_install_host_services() {
    HostServices& services = host_services();
    services.windowTitle = orvane_window_title;
    services.settingsPath = orvane_persist_file_path;
    services.pluginBlock = orvane_plugin_block;
    services.createEditorPlugins = editor_create_plugin;
    services.plugEditor = editor_plug;
    services.destroyEditorPlugins = editor_destroy_plugin;
}
