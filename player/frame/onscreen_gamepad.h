#pragma once
// The virtual gamepad drawn over the game canvas for touch and mouse play:
// a direction pad and the A and B buttons, fed to the driver as its
// on-screen pad state.
#include <imgui.h>

#include <vector>

#include "driver_types.h"

class Driver;
class Gui;
struct PlayerSettings;
struct PlayerStates;

namespace player::play {

// The order of the targets, of the pressed flags and of the driver's
// on-screen buttons.
enum GamepadButtons : int {
    GAMEPAD_LEFT,
    GAMEPAD_RIGHT,
    GAMEPAD_UP,
    GAMEPAD_DOWN,
    GAMEPAD_A,
    GAMEPAD_B,
    GAMEPAD_BUTTON_COUNT,
};

// Where the pad sits: the window's top left corner, its content size and
// its title bar height (0 without one).
struct GamepadArea {
    ImVec2 windowPos;
    ImVec2 content;
    float titleHeight = 0;
};

struct GamepadLayout {
    float padRadius = 0;
    float buttonRadius = 0;
    ImVec2 pad;  // the direction pad's centre
    ImVec2 a;
    ImVec2 b;
};

struct GamepadState {
    GamepadLayout layout;
    bool pressed[GAMEPAD_BUTTON_COUNT] = {};
    int count = 0;
};

// False when the area is too small to hold the pad and the buttons.
bool gamepadLayout(const PlayerSettings& settings, const GamepadArea& area, GamepadLayout* out);

// Lays the pad out, presses every button a point (in window pixels) lies
// on, released all while a player modal window is open, and gives the
// driver the flags. False, and the driver left as it was, when the area is
// too small.
bool readGamepad(Driver* driver, const PlayerStates& s, const GamepadArea& area, const std::vector<ImVec2>& points,
                 GamepadState* out);

// Draws and reads the pad in the current ImGui window; without force only
// while it is enabled and the script read buttons in its last frame.
void onscreenGamepad(Driver* driver, Gui* gui, PlayerStates* s, DriverInputTypes inputs, bool force);

}  // namespace player::play
