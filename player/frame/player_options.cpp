/*
 * Draws the options and about popups and a small statistics window with ImGui. A popup stays up as
 * long as its flag in PlayerStates is set: begin_modal opens it and adds it to modalCount, and
 * close_row clears the flag. The widgets write straight into the settings, but a full screen
 * change is also left as a request in fullScreenPending, and the security switches are passed on
 * to the system library. The overlay keeps its measured size in the record to place itself in the
 * next frame.
 */
#include "player_options.h"

#include <imgui.h>

#include <string>

#include "gui.h"
#include "lib_system.h"
#include "locale_guard.h"
#include "player.h"
#include "player_windows.h"

namespace {

// No collapse button, and the window always fits its content.
constexpr ImGuiWindowFlags POPUP_FLAGS = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize;

constexpr const char* PRODUCT_PAGE = "https://orvane.dev/";
constexpr const char* STORE_PAGE = "https://orvane.itch.io/orvane";

const ImVec4 OVERLAY_COLOUR = ImVec4(4 / 255.0f, 102 / 255.0f, 204 / 255.0f, 220 / 255.0f);

void centre_next_window() {
    ImGuiIO& io = ImGui::GetIO();
    // The pivot of 0.5 puts the window's middle, not its corner, on the middle of the display, and
    // setting it every frame keeps it there while the content changes size.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
}

// Opens the modal popup and counts it; false when it did not open.
bool begin_modal(const char* title, PlayerStates* s) {
    // Runs in every frame in which the caller's flag is set, so the flag governs the popup. After
    // true the caller must call EndPopup, after false it must not.
    ImGui::OpenPopup(title);
    centre_next_window();
    if (!ImGui::BeginPopupModal(title, nullptr, POPUP_FLAGS)) return false;
    ++s->modalCount;
    return true;
}

// "Close" or Escape ends the popup and clears its flag.
void close_row(bool* shown) {
    // Both steps are needed: if the flag stayed set, begin_modal would open the popup again in the
    // next frame.
    if (ImGui::Button("Close") || player::utils::escape()) {
        *shown = false;
        ImGui::CloseCurrentPopup();
    }
}

// A drag field's range: the widget lets a typed value through unclamped.
struct DragRow {
    const char* id;
    const char* label;
    float PlayerSettings::*setting;
    float speed;
    float minimum;
    float maximum;
    const char* format;
};

const DragRow GAMEPAD_ROWS[] = {
    {"Scale", "    Scale", &PlayerSettings::onscreenGamepadScale, 0.005f, 1.0f, 10.0f, "%.1f"},
    {"Padding X", "Padding X", &PlayerSettings::onscreenGamepadPaddingX, 0.05f, 0.0f, 30.0f, "%.1f%%"},
    {"Padding Y", "Padding Y", &PlayerSettings::onscreenGamepadPaddingY, 0.05f, 0.0f, 100.0f, "%.1f%%"},
};

void drag_row(const DragRow& row, PlayerSettings& settings) {
    // The rows share one widget label, so the pushed id is what keeps their ImGui state apart.
    ImGui::PushID(row.id);
    ImGui::TextUnformatted(row.label);
    ImGui::SameLine();
    ImGui::PushItemWidth(-1);
    float& value = settings.*row.setting;
    // Typing 50 for Scale stores 10, and typing 0 stores 1. A value is clamped only when the field
    // reports a change.
    if (ImGui::DragFloat("", &value, row.speed, row.minimum, row.maximum, row.format))
        value = value < row.minimum ? row.minimum : value > row.maximum ? row.maximum : value;
    ImGui::PopItemWidth();
    ImGui::PopID();
}

void graphics_section(PlayerStates* s) {
    if (!ImGui::CollapsingHeader("Graphics", ImGuiTreeNodeFlags_DefaultOpen)) return;
    ImGui::PushID("Graphics_");
    ImGui::Checkbox("Fix canvas ratio", &s->settings.fixCanvasRatio);
    // The checkbox edits a copy, so that a real change can be told from the stored value and
    // turned into a request, 1 to enter or 2 to leave.
    bool fullScreen = s->settings.fullScreen;
    if (ImGui::Checkbox("Full screen", &fullScreen) && fullScreen != s->settings.fullScreen) {
        s->settings.fullScreen = fullScreen;
        s->fullScreenPending = fullScreen ? 1 : 2;
    }
    ImGui::PopID();
}

void gamepad_section(PlayerStates* s) {
    if (!ImGui::CollapsingHeader("Onscreen gamepad")) return;
    // The fields print and parse their numbers with a decimal point, whatever
    // the user's locale.
    NumericFormatGuard numbers;
    ImGui::PushID("Onscreen gamepad_");
    ImGui::Checkbox("Enabled", &s->settings.onscreenGamepadEnabled);
    ImGui::SameLine();
    ImGui::Checkbox("Swap A/B", &s->settings.onscreenGamepadSwapAB);
    for (const DragRow& row : GAMEPAD_ROWS) drag_row(row, s->settings);
    ImGui::PopID();
}

void security_switch(const char* label, bool* value, void (*apply)(bool), const char* tooltip) {
    // The new value is already stored when Checkbox returns true. apply runs only on that click,
    // so a setting changed elsewhere is not mirrored from here.
    if (ImGui::Checkbox(label, value)) apply(*value);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
}

void security_section(PlayerStates* s) {
    if (!ImGui::CollapsingHeader("Security")) return;
    ImGui::PushID("Security_");
    security_switch("Enable clipboard reading", &s->settings.apiGetClipboardTextEnabled,
                    system_set_api_get_clipboard_text_enabled,
                    "Check to allow invoking the GET_CLIPBOARD_TEXT() function");
    security_switch("Enable system invoking", &s->settings.apiSysEnabled, system_set_api_sys_enabled,
                    "Check to allow invoking the SYS(cmd) function");
    ImGui::PopID();
}

void miscellaneous_section(Driver* driver, Gui* gui, PlayerStates* s) {
    if (!ImGui::CollapsingHeader("Miscellaneous")) return;
    ImGui::PushID("Miscellaneous_");
    ImGui::Checkbox("Show stat.", &s->settings.showStat);
    // While the shell does not allow pausing, the box is hidden and the setting keeps its value.
    if (gui->allowPauseInGame(driver)) ImGui::Checkbox("Pause on focus lost", &s->settings.pauseOnFocusLost);
    ImGui::PopID();
}

void stat_lines(Driver* driver) {
    // A stopped driver is not asked for its counters. The system rate at the end is ImGui's own
    // and appears either way.
    if (driver->stopped()) {
        ImGui::TextUnformatted("  Commands: N/A");
        ImGui::TextUnformatted("  CPU duty: N/A");
        ImGui::TextUnformatted("   CPU FPS: N/A");
        ImGui::TextUnformatted("   GPU FPS: N/A");
    } else {
        double duty = 0;
        double fps = driver->fpsInterp(&duty);
        ImGui::Text("  Commands: %d", driver->cmdCount());
        ImGui::Text("  CPU duty: %.1f%%", duty);
        ImGui::Text("   CPU FPS: %.1f", fps);
        ImGui::Text("   GPU FPS: %.1f", driver->fpsDriver());
    }
    ImGui::Text("System FPS: %.1f", ImGui::GetIO().Framerate);
}

// The first frame shows the widest text, so the window is sized for any
// position from then on.
void mouse_line(const PlayerStates* s) {
    // ImGui reports an unavailable mouse as hugely negative coordinates, which the test against
    // -999 catches.
    ImVec2 mouse = ImGui::GetIO().MousePos;
    if (s->overlayWidth == 0)
        ImGui::TextUnformatted("     Mouse: 9999, 9999 ");
    else if (mouse.x < -999 || mouse.y < -999)
        ImGui::TextUnformatted("     Mouse: N/A        ");
    else
        ImGui::Text("     Mouse: %d, %d", (int)mouse.x, (int)mouse.y);
}

}  // namespace

void player_draw_options(Driver* driver, Gui* gui, PlayerStates* s) {
    if (!s->showOptions) return;
    float width = 256 * s->windowScale;
    // Keeps the popup at least 20 pixels narrower than the window: a scale of 2 asks for 512, but
    // a display width of 320 limits it to 300.
    if (s->settings.displayWidth - 20.0f < width) width = s->settings.displayWidth - 20.0f;
    ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Always);
    if (!begin_modal("Options", s)) return;
    graphics_section(s);
    gamepad_section(s);
    security_section(s);
    miscellaneous_section(driver, gui, s);
    close_row(&s->showOptions);
    ImGui::EndPopup();
}

void player_draw_about(PlayerStates* s) {
    // The flag is tested first, so a hidden window is neither opened nor counted.
    if (!s->showAbout || !begin_modal("About", s)) return;
    ImGui::TextUnformatted("Learn more:");
    ImGui::SameLine();
    player::utils::url(PRODUCT_PAGE, PRODUCT_PAGE);
    ImGui::TextUnformatted("Get ORVANE:");
    ImGui::SameLine();
    player::utils::url(STORE_PAGE, STORE_PAGE);
    ImGui::NewLine();
    close_row(&s->showAbout);
    ImGui::EndPopup();
}

void player_draw_stat_overlay(Driver* driver, PlayerStates* s) {
    if (!s->settings.showStat) return;
    ImGuiStyle& style = ImGui::GetStyle();
    // The border size is changed in the shared style, so every path from here on must reach the
    // line that puts it back.
    float border = style.WindowBorderSize;
    style.WindowBorderSize = 1;
    // Tooltip windows take their background from the popup colour; the alpha of 0.3 set below
    // replaces the colour's own.
    ImGui::PushStyleColor(ImGuiCol_PopupBg, OVERLAY_COLOUR);
    // Uses the width measured in the previous frame to leave 40 pixels free on the right: 800 -
    // 200 - 40 = 560.
    ImGui::SetNextWindowPos(ImVec2(s->settings.displayWidth - s->overlayWidth - 40, 20), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.3f);
    // A tooltip's kind keeps the small window above the others.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_Tooltip;
    if (ImGui::Begin("Stat. overlay", nullptr, flags)) {
        stat_lines(driver);
        ImGui::Separator();
        mouse_line(s);
    }
    // Measured before End, while the overlay is still the current window. A width above 0 also
    // ends the placeholder text in mouse_line.
    ImVec2 size = ImGui::GetWindowSize();
    s->overlayWidth = size.x;
    s->overlayHeight = size.y;
    ImGui::End();
    ImGui::PopStyleColor();
    style.WindowBorderSize = border;
}
