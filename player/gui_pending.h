#pragma once
// Stand-ins for what the GUI shell and the player frame call of the parts
// of the player not built yet: the GUI script library's registration, the
// frame recorder, the pause menu, the player's own windows and script
// dialogs, and the on-screen gamepad. Each keeps the name and the contract
// its caller uses; the part that builds the real thing moves the
// declaration into its own header and removes the stand-in here.
#include <mutex>

#include "driver_types.h"
#include "lmp_interpreter.h"

class Driver;
class Gui;
struct PlayerStates;

// Registers the ImGui shell's creator for the first interpreter.
void use_lib_gui_imgui(LMPInterpreter* p, bool first);
void booted_lib_gui_imgui(LMPInterpreter* p);
// The frame recorder of the GUI shell.
struct Recorder;
Recorder* recorder_create(Driver* driver);
void recorder_destroy(Recorder* recorder);
void recorder_render(Recorder* recorder, Driver* driver, Gui* gui, DriverSurface* layers, unsigned long count,
                     bool paused);

// The pause menu: only its paused flag, under the menu's lock.
class Menu {
public:
    bool paused() {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        return paused_;
    }
    void paused(bool value) {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        paused_ = value;
    }
    // True while the menu holds the game paused.
    bool onSync(Driver*) { return paused(); }

private:
    std::recursive_mutex lock_;
    bool paused_ = false;
};

// The player's windows of a frame, in their order: the statistics overlay,
// the input configuration, the options, the script dialogs and the about
// window. None exists yet, so none is drawn.
void player_draw_windows(Driver* driver, Gui* gui, PlayerStates* s);
// The script dialogs' side on the interpreter thread: no dialog exists, so
// each answers at once as if none was shown.
int player_on_input(Gui* gui, const char* prompt, char* buffer, int size);
void player_on_message(Gui* gui, const char* text);
void player_on_error(Gui* gui, lm_interpreter_t* s, lm_error_e error, const char* message, const char* file,
                     int pos, unsigned short row, unsigned short col, int abortCode, bool flag);
void player_on_assertion(Gui* gui, lm_interpreter_t* s, const char* message, const char* file, int pos,
                         unsigned short row, unsigned short col);
int player_on_pick_filesystem(Gui* gui, const char* kind, const char* filter, bool multiple, void* result);
// Frees an interpreter thread waiting in a dialog hand-over.
void player_on_quit(Gui* gui);
namespace player::play {
// The on-screen gamepad over the canvas.
void onscreenGamepad(Driver* driver, Gui* gui, PlayerStates* s, DriverInputTypes inputs, bool force);
}
