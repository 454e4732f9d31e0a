/*
 * Finds the plugin block by its slot in the host-function table, and answers the editor hooks with
 * null or no action.
 */
#include "player_services.h"

#include "lmp_interpreter.h"

LMPAPI_Internal* orvane_plugin_block(LMPInterpreter* p) {
    void** table = static_cast<void**>(lmp_get_plugin_api(p));
    return table ? static_cast<LMPAPI_Internal*>(table[LMPAPI_INTERNAL_SLOT]) : nullptr;
}

EditorPlugins* editor_create_plugin() { return nullptr; }

void editor_plug(Driver*, LMPInterpreter*, EditorPlugins*) {}

void editor_destroy_plugin(EditorPlugins*) {}
