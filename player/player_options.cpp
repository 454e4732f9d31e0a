/*
 * Empty bodies: calling these draws nothing and changes no state.
 */
#include "player_options.h"

void player_draw_options(Driver*, Gui*, PlayerStates*) {}
void player_draw_about(PlayerStates*) {}
void player_draw_stat_overlay(Driver*, PlayerStates*) {}
