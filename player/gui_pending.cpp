/*
 * Routes the player's window drawing to the script dialogs and nothing else.
 */
#include "gui_pending.h"

#include "player_dialogs.h"

void player_draw_windows(Driver* driver, Gui*, PlayerStates* s) { player_draw_script_dialogs(driver, s); }
void player::play::onscreenGamepad(Driver*, Gui*, PlayerStates*, DriverInputTypes, bool) {}
