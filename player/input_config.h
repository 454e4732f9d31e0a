#pragma once
// The "Input config" window: each gamepad button of every pad bound to a
// key, a modifier, a joystick button or a hat direction.
class Driver;
struct PlayerStates;

namespace player::msg {
// Drawn while the show flag is set. The button waiting for input takes the
// control held in this frame; the wait outlives the window, so a capture
// left running goes on when the window shows again.
void inputConfig(Driver* driver, PlayerStates* s);
}  // namespace player::msg
