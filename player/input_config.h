#pragma once
// The "Input config" window: each gamepad button of every pad bound to a
// key, a modifier, a joystick button or a hat direction.
class Driver;
struct PlayerStates;

namespace player::msg {
void inputConfig(Driver* driver, PlayerStates* s);
}
