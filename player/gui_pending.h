#pragma once
// Stand-ins for what the GUI shell and the player frame call of the parts
// of the player not built yet: the pause menu, the player's own windows,
// and the on-screen gamepad. Each keeps the name and the contract
// its caller uses; the part that builds the real thing moves the
// declaration into its own header and removes the stand-in here.
#include <mutex>

#include "driver_types.h"
#include "lmp_interpreter.h"

class Driver;
class Gui;
struct PlayerStates;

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
// window. Only the script dialogs exist yet.
void player_draw_windows(Driver* driver, Gui* gui, PlayerStates* s);
namespace player::play {
// The on-screen gamepad over the canvas.
void onscreenGamepad(Driver* driver, Gui* gui, PlayerStates* s, DriverInputTypes inputs, bool force);
}
