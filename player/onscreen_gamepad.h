#pragma once
// The virtual gamepad drawn over the game canvas for touch and mouse play:
// a direction pad and the A and B buttons, fed to the driver as its
// on-screen pad state.
#include "driver_types.h"

class Driver;
class Gui;
struct PlayerStates;

namespace player::play {
// Draws and reads the pad in the current ImGui window; without force only
// while it is enabled and the script read buttons in its last frame.
void onscreenGamepad(Driver* driver, Gui* gui, PlayerStates* s, DriverInputTypes inputs, bool force);
}
