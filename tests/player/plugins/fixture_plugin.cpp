// A plugin as its author builds it, from the installed interface alone: its
// script function answers a text. Each fixture of the plugin host's tests is
// this file built with its case's definitions: another version, the version
// exported under the underscored name only, no use_plugin, an identity.
#include "plugin_abi.h"

#ifndef FIXTURE_VERSION
#define FIXTURE_VERSION LMP_PLUGIN_VERSION
#endif
#ifndef FIXTURE_FUNCTION
#define FIXTURE_FUNCTION "GOOD_PLUGIN"
#endif

static LMPAPI* fixture_api = nullptr;

#ifndef FIXTURE_WITHOUT_USE
static int good_plugin(lm_interpreter_t* s, void** l) {
    int result = fixture_api->lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    result = fixture_api->lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    // The core frees what is pushed, so the text is a copy in its memory.
    static const char text[] = "good plugin answers";
    return fixture_api->lm_push_string(s, l, fixture_api->lm_memdup(text, sizeof text));
}
#endif

#ifndef FIXTURE_VERSION_ONLY_UNDERSCORED
LMP_PLUGIN_EXPORT unsigned int get_plugin_version() { return FIXTURE_VERSION; }
#else
LMP_PLUGIN_EXPORT unsigned int _get_plugin_version() { return FIXTURE_VERSION; }
#endif

LMP_PLUGIN_EXPORT void load_plugin(LMPAPI* table) { fixture_api = table; }

LMP_PLUGIN_EXPORT void unload_plugin() { fixture_api = nullptr; }

#ifndef FIXTURE_WITHOUT_USE
LMP_PLUGIN_EXPORT void use_plugin(LMPInterpreter* p, bool) {
    fixture_api->lm_register_func(fixture_api->lmp_get_interpreter(p), FIXTURE_FUNCTION, good_plugin);
}
#endif

#ifdef FIXTURE_IDENTITY
LMP_PLUGIN_EXPORT unsigned int filter_plugin() { return FIXTURE_IDENTITY; }
#endif
