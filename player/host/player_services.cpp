#include "player_services.h"

#include "lmp_interpreter.h"

LMPAPI_Internal* orvane_plugin_block(LMPInterpreter* p) {
    LMPAPI* table = static_cast<LMPAPI*>(lmp_get_plugin_api(p));
    return table ? table->internal : nullptr;
}

