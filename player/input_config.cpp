/*
 * Returns at once, drawing no window and changing no state.
 */
#include "input_config.h"

void player::msg::inputConfig(Driver*, PlayerStates*) {}
