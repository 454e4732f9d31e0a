/*
 * Draws nothing and leaves the driver's input untouched, even when forced.
 */
#include "onscreen_gamepad.h"

void player::play::onscreenGamepad(Driver*, Gui*, PlayerStates*, DriverInputTypes, bool) {}
