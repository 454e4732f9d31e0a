#pragma once
// What the player hands the driver: the window title, the plugin block of
// the host-function table and the editor plug-in hooks.
#include <string>

#include "player_paths.h"

class Driver;
struct LMPInterpreter;

// The block a plugin may fill in; slot 247 of the host-function table
// points at it. The host zero-fills it and sets none of the hooks.
struct LMPAPI_Internal {
    const char* title;
    const unsigned char* logo;
    unsigned int logoSize;
    int canvasWidth;
    int canvasHeight;
    void (*eventHook)(Driver*, void* sdlEvent);
    void* guiHook;
    bool (*resizeHook)(Driver*, int windowWidth, int windowHeight, int* canvasWidth, int* canvasHeight);
    void (*wheelHook)(Driver*, int dx, int dy, int canvasX, int canvasY);
    int (*frameHook)(Driver*, int* exitCode, bool* continueFlag, float elapsedSeconds);
    void* updateHook;
    void (*focusHook)(Driver*, bool gained);
    void (*closedHook)(Driver*);
    bool (*quitHook)(Driver*);
    void* reserved[2];
};

constexpr int LMPAPI_INTERNAL_SLOT = 247;

// The plugin block of an interpreter's host-function table, or null.
LMPAPI_Internal* orvane_plugin_block(LMPInterpreter* p);

// Editor plug-ins: none exist in this system, so creating answers null.
struct EditorPlugins;
EditorPlugins* editor_create_plugin();
void editor_plug(Driver* driver, LMPInterpreter* p, EditorPlugins* plugins);
void editor_destroy_plugin(EditorPlugins* plugins);
