#include "input_config.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "driver_sdl_native.h"
#include "player.h"
#include "player_windows.h"

namespace {

const char* const TITLE = "Input config";
// The row labels in button order; the blanks align them.
const char* const KEY_NAMES[] = {" Left", "Right", "   Up", " Down", "    A", "    B"};
constexpr int BUTTON_COUNT = 6;
// The face buttons sit apart from the directions.
constexpr int FIRST_FACE_BUTTON = 4;

void stop_waiting(PlayerStates* s) { s->waitingPad = s->waitingButton = -1; }

// The waiting record takes what is held now, which ends the wait; with
// nothing held the wait goes on to the next frame.
void capture(Driver* driver, PlayerStates* s, DriverButton& record) {
    DriverInputSnapshot held;
    driver_sdl_take_input_snapshot(driver, &held);
    DriverButton binding{};
    if (!driver_sdl_capture_binding(held, &binding)) return;
    record = binding;
    stop_waiting(s);
}

// A click on the waiting row ends the wait, on any other row moves it
// there. The waiting row captures in this frame even when it was clicked.
void draw_row(Driver* driver, PlayerStates* s, int pad, int button, DriverButton& record) {
    ImGui::TextUnformatted(KEY_NAMES[button]);
    ImGui::SameLine();
    bool waiting = s->waitingPad == pad && s->waitingButton == button;
    std::string label = waiting ? "Waiting for input..." : driver_sdl_button_name(driver, record);
    if (ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, 0))) {
        if (waiting) {
            stop_waiting(s);
        } else {
            s->waitingPad = pad;
            s->waitingButton = button;
        }
    }
    if (waiting) capture(driver, s, record);
}

// Called with the gamepad table locked.
void draw_pad(Driver* driver, PlayerStates* s, int pad) {
    std::string header = "Player" + std::to_string(pad + 1) + "\t     ";
    if (!ImGui::CollapsingHeader(header.c_str(), pad == 0 ? ImGuiTreeNodeFlags_DefaultOpen : 0)) return;
    DriverButton* records = driver->gamepad(pad);
    if (!records) return;
    ImGui::PushID(header.c_str());
    for (int b = 0; b < BUTTON_COUNT; ++b) {
        if (b == FIRST_FACE_BUTTON) ImGui::Separator();
        ImGui::PushID(b);
        draw_row(driver, s, pad, b, records[b]);
        ImGui::PopID();
    }
    ImGui::PopID();
}

// The table is shared with the interpreter thread's rebuilding of the
// buttons, so it is read and written under the driver's gamepad lock.
void draw_pads(Driver* driver, PlayerStates* s) {
    driver->lockGamepad();
    for (int p = 0; p < driver->gamepadCount(); ++p) draw_pad(driver, s, p);
    driver->unlockGamepad();
}

}  // namespace

void player::msg::inputConfig(Driver* driver, PlayerStates* s) {
    if (!s || !s->showInputConfig) return;
    ImGui::OpenPopup(TITLE);
    const ImGuiIO& io = ImGui::GetIO();
    float width = std::min(320.0f * s->windowScale, (float)(s->settings.displayWidth - 20));
    ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(TITLE, nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ++s->modalCount;
    ImGui::TextUnformatted(s->waitingPad != -1 ? "Click again to cancel, Backspace to clear" : "Click to change");
    if (driver) draw_pads(driver, s);
    if (ImGui::Button("Close") || player::utils::escape()) {
        s->showInputConfig = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
