/*
 * Calls the player's overlay, windows and script dialogs in one fixed order, and offers a shared
 * Escape test.
 */
#include "player_windows.h"

#include <imgui.h>

#include "input_config.h"
#include "player_dialogs.h"
#include "player_options.h"

void player_draw_windows(Driver* driver, Gui* gui, PlayerStates* s) {
    player_draw_stat_overlay(driver, s);
    player::msg::inputConfig(driver, s);
    player_draw_options(driver, gui, s);
    player_draw_script_dialogs(driver, s);
    player_draw_about(s);
}

// The false turns off key repeat, so holding Escape counts once.
bool player::utils::escape() { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false); }
