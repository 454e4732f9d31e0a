#pragma once
// The few calls that run up the layers, from a library to the host above
// it: the driver takes the window title and the player-settings path and
// calls the editor plug-in hooks, the driver and its script library read an
// interpreter's plugin block, the persistence library keeps its variables
// beside the player's settings, and a failed assertion reaches the main
// driver. The host fills this table at start-up, before any thread of its
// own runs, and the libraries only read it. Every entry starts as what a
// process without a host answers (a test of one library), so none is null.
#include <string>

struct lm_interpreter_t;
struct LMPInterpreter;
struct LMPAPI_Internal;
class Driver;
class EditorPlugins;

struct HostServices {
    // The main window's title; "ORVANE" without a host.
    std::string (*windowTitle)();
    // The full path of the current disk's "persistence_player.json", whose
    // folder also holds the persistent variables; empty without a host, so
    // nothing is read and variables stay in the working directory.
    std::string (*settingsPath)();
    // The plugin block of the interpreter's host-function table, or null.
    LMPAPI_Internal* (*pluginBlock)(LMPInterpreter* p);
    // The editor plug-ins the driver asks for at its splash (null: none),
    // runs on its plug-in interpreter, and frees at power off.
    EditorPlugins* (*createEditorPlugins)();
    void (*plugEditor)(Driver* driver, LMPInterpreter* p, EditorPlugins* plugins);
    void (*destroyEditorPlugins)(EditorPlugins* plugins);
    // Tells the main driver, when there is one, of a failed assertion; the
    // driver's registry fills it while it is open.
    void (*assertionFailed)(lm_interpreter_t* s, const char* message, int pos, unsigned short row,
                            unsigned short col);
};

// The process's one table.
HostServices& host_services();
