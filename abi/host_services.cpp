/*
 * Hands out one shared table of calls up to the host. Each entry starts as a captureless lambda
 * with a default answer, so one the host has not replaced can still be called.
 */
#include "host_services.h"

namespace {

HostServices standalone() {
    HostServices services;
    services.windowTitle = [] { return std::string("ORVANE"); };
    services.settingsPath = [] { return std::string(); };
    services.pluginBlock = [](LMPInterpreter*) -> LMPAPI_Internal* { return nullptr; };
    services.createEditorPlugins = []() -> EditorPlugins* { return nullptr; };
    services.plugEditor = [](Driver*, LMPInterpreter*, EditorPlugins*) {};
    services.destroyEditorPlugins = [](EditorPlugins*) {};
    services.assertionFailed = [](lm_interpreter_t*, const char*, int, unsigned short, unsigned short) {};
    return services;
}

}  // namespace

// Made on first use, so that no static initialiser can read it unset.
HostServices& host_services() {
    // The language runs this initialisation once, even when threads race here.
    static HostServices services = standalone();
    return services;
}
