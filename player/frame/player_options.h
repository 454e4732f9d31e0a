#pragma once
// The options window, the about window and the statistics overlay: the
// player's settings changed in place, and what the driver is doing.
class Driver;
class Gui;
struct PlayerStates;

void player_draw_options(Driver* driver, Gui* gui, PlayerStates* s);
void player_draw_about(PlayerStates* s);
void player_draw_stat_overlay(Driver* driver, PlayerStates* s);
