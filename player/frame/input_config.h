#pragma once
// The "Input config" window: each gamepad button of every pad bound to a
// key, a modifier, a joystick button or a hat direction.
class Driver;
struct PlayerStates;

namespace player::msg {
// Drawn while the show flag is set. The button waiting for input takes the
// control held in this frame. Closing the window leaves the wait as it is;
// opening it from the menu starts without one.
void inputConfig(Driver* driver, PlayerStates* s);
}  // namespace player::msg
