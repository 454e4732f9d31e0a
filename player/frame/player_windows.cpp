/*
 * Draws the player's windows by passing the shared state to one function per window, and supplies
 * two small ImGui helpers, an Escape test and clickable link text.
 */
#include "player_windows.h"

#include <imgui.h>

#include <cstring>
#include <string>

#include "input_config.h"
#include "lib_system.h"
#include "player_dialogs.h"
#include "player_options.h"

void player_draw_windows(Driver* driver, Gui* gui, PlayerStates* s) {
    player_draw_stat_overlay(driver, s);
    player::msg::inputConfig(driver, s);
    player_draw_options(driver, gui, s);
    player_draw_script_dialogs(driver, s);
    player_draw_about(s);
}

bool player::utils::escape() { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false); }

void player::utils::url(const char* text, const char* link) {
    const ImVec4 colour(41 / 255.0f, 148 / 255.0f, 1.0f, 1.0f);
    // Taken before the text is submitted, which moves the cursor on; the underline needs the
    // text's own start.
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    if (!ImGui::IsItemHovered()) return;
    std::string underline(strlen(text), '_');
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(colour), underline.c_str());
    // Reached only while the text is hovered, so a button released elsewhere opens nothing.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) system_surf(link);
}
