// A plugin as its author builds it, from the installed interface alone: its
// script function GOOD_PLUGIN answers a text.
#include "plugin_abi.h"

static LMPAPI* api = nullptr;

static int good_plugin(lm_interpreter_t* s, void** l) {
    int result = api->lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    result = api->lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    char text[] = "good plugin answers";
    return api->lm_push_string(s, l, text);
}

LMP_PLUGIN_EXPORT unsigned int get_plugin_version() { return LMP_PLUGIN_VERSION; }

LMP_PLUGIN_EXPORT void load_plugin(LMPAPI* table) { api = table; }

LMP_PLUGIN_EXPORT void unload_plugin() { api = nullptr; }

LMP_PLUGIN_EXPORT void use_plugin(LMPInterpreter* p, bool) {
    api->lm_register_func(api->lmp_get_interpreter(p), "GOOD_PLUGIN", good_plugin);
}
