#include "onscreen_gamepad.h"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "driver.h"
#include "gui.h"
#include "player.h"

namespace player::play {
namespace {

constexpr float PAD_RADIUS = 60;
constexpr float BUTTON_RADIUS = 30;
// Targets and triangles, in parts of the pad's radius.
constexpr float DIRECTION_REACH = 0.7f;
constexpr float TIP = 0.8f;
constexpr float BASE = 0.4f;
constexpr float HALF_BASE = 0.2f;
// A button is hit a little beyond its drawn circle.
constexpr float BUTTON_REACH = 1.25f;
constexpr int OUTLINE_SEGMENTS = 19;
constexpr int FILL_SEGMENTS = 15;
// A finger's unit coordinates scaled by the display size stay inside it.
constexpr float FINGER_SPAN = 0.0001f;

const ImU32 OUTLINE = IM_COL32(255, 255, 255, 255);
const ImU32 INNER = IM_COL32(45, 39, 41, 128);
const ImU32 PRESSED = IM_COL32(128, 128, 128, 128);

// A target is kept as a centre and an offset from it, so that a point is
// measured from the centre first: a finger right on the pad's centre is then
// exactly one reach from each direction's target, as it should be, instead
// of a rounding away from it.
struct Target {
    ImVec2 centre;
    ImVec2 offset;
    float radius;
};

ImVec2 offset(const ImVec2& p, float dx, float dy) { return ImVec2(p.x + dx, p.y + dy); }

void targets_of(const GamepadLayout& l, Target out[GAMEPAD_BUTTON_COUNT]) {
    float reach = DIRECTION_REACH * l.padRadius;
    out[GAMEPAD_LEFT] = {l.pad, ImVec2(-reach, 0), reach};
    out[GAMEPAD_RIGHT] = {l.pad, ImVec2(reach, 0), reach};
    out[GAMEPAD_UP] = {l.pad, ImVec2(0, -reach), reach};
    out[GAMEPAD_DOWN] = {l.pad, ImVec2(0, reach), reach};
    out[GAMEPAD_A] = {l.a, ImVec2(0, 0), BUTTON_REACH * l.buttonRadius};
    out[GAMEPAD_B] = {l.b, ImVec2(0, 0), BUTTON_REACH * l.buttonRadius};
}

bool within(const ImVec2& p, const Target& t) {
    float dx = (p.x - t.centre.x) - t.offset.x, dy = (p.y - t.centre.y) - t.offset.y;
    return std::hypot(dx, dy) <= t.radius;
}

int press(const GamepadLayout& layout, const std::vector<ImVec2>& points, bool pressed[GAMEPAD_BUTTON_COUNT]) {
    Target targets[GAMEPAD_BUTTON_COUNT];
    targets_of(layout, targets);
    int count = 0;
    for (int i = 0; i < GAMEPAD_BUTTON_COUNT; ++i) {
        pressed[i] = false;
        for (const ImVec2& p : points)
            if (within(p, targets[i])) pressed[i] = true;
        count += pressed[i];
    }
    return count;
}

// Every finger on every touch device, then the mouse while its left button
// is held: a button is pressed when any of them is on it. Fingers are
// scaled by the window's size in points, which the layout and the mouse
// use too (the drawable's pixels are more on a high-density display).
std::vector<ImVec2> pointer_points() {
    std::vector<ImVec2> points;
    ImVec2 display = ImGui::GetIO().DisplaySize;
    float w = display.x - FINGER_SPAN, h = display.y - FINGER_SPAN;
    for (int d = 0; d < SDL_GetNumTouchDevices(); ++d) {
        SDL_TouchID device = SDL_GetTouchDevice(d);
        for (int f = 0; f < SDL_GetNumTouchFingers(device); ++f)
            if (SDL_Finger* finger = SDL_GetTouchFinger(device, f)) points.emplace_back(finger->x * w, finger->y * h);
    }
    int x = 0, y = 0;
    if (SDL_GetMouseState(&x, &y) & SDL_BUTTON(SDL_BUTTON_LEFT)) points.emplace_back((float)x, (float)y);
    return points;
}

GamepadArea current_window_area() {
    GamepadArea area;
    area.windowPos = ImGui::GetWindowPos();
    ImVec2 min = ImGui::GetWindowContentRegionMin(), max = ImGui::GetWindowContentRegionMax();
    area.content = ImVec2(max.x - min.x, max.y - min.y);
    area.titleHeight = min.y - ImGui::GetStyle().WindowPadding.y;
    return area;
}

void triangle(ImDrawList* list, bool pressed, const ImVec2& tip, const ImVec2& b1, const ImVec2& b2) {
    if (pressed) list->AddTriangleFilled(tip, b1, b2, PRESSED);
    list->AddTriangle(tip, b1, b2, OUTLINE, 1.0f);
}

void draw_pad(ImDrawList* list, const GamepadLayout& l, const bool* pressed) {
    const ImVec2& c = l.pad;
    float R = l.padRadius, tip = TIP * R, base = BASE * R, half = HALF_BASE * R;
    list->AddCircle(c, R, OUTLINE, OUTLINE_SEGMENTS, 1.0f);
    list->AddCircle(c, R - 2, INNER, OUTLINE_SEGMENTS, 1.0f);
    triangle(list, pressed[GAMEPAD_LEFT], offset(c, -tip, 0), offset(c, -base, -half), offset(c, -base, half));
    triangle(list, pressed[GAMEPAD_RIGHT], offset(c, tip, 0), offset(c, base, -half), offset(c, base, half));
    triangle(list, pressed[GAMEPAD_UP], offset(c, 0, -tip), offset(c, -half, -base), offset(c, half, -base));
    triangle(list, pressed[GAMEPAD_DOWN], offset(c, 0, tip), offset(c, -half, base), offset(c, half, base));
}

void draw_button(ImDrawList* list, ImFont* font, const ImVec2& c, float r, bool pressed, const char* label) {
    if (pressed) list->AddCircleFilled(c, r, PRESSED, FILL_SEGMENTS);
    list->AddCircle(c, r, OUTLINE, OUTLINE_SEGMENTS, 1.0f);
    list->AddCircle(c, r - 2, INNER, OUTLINE_SEGMENTS, 1.0f);
    if (!font || font->FontSize <= 0) return;
    // Whole multiples of the font's size keep its pixels sharp.
    float s = std::floor(1.5f * r / font->FontSize) * font->FontSize;
    ImVec2 at(c.x - s / 3.3f, c.y - s / 2);
    list->AddText(font, s, offset(at, 0, 2), INNER, label);
    list->AddText(font, s, at, OUTLINE, label);
}

void draw(ImDrawList* list, ImFont* font, const GamepadState& state) {
    const GamepadLayout& l = state.layout;
    draw_pad(list, l, state.pressed);
    draw_button(list, font, l.a, l.buttonRadius, state.pressed[GAMEPAD_A], "A");
    draw_button(list, font, l.b, l.buttonRadius, state.pressed[GAMEPAD_B], "B");
}

}  // namespace

bool gamepadLayout(const PlayerSettings& settings, const GamepadArea& area, GamepadLayout* out) {
    float k = settings.onscreenGamepadScale;
    float R = PAD_RADIUS * k, r = BUTTON_RADIUS * k;
    float W = area.content.x, H = area.content.y;
    float padY = settings.onscreenGamepadPaddingY / 100 * (H - 2 * R - 1);
    float padX = settings.onscreenGamepadPaddingX / 100 * (W - 2 * R);
    if (H - 2 * R - padY < 0 || 2 * R + padX >= W - padX - 2 * R) return false;
    float bottom = area.windowPos.y + area.titleHeight + H, left = area.windowPos.x;
    out->padRadius = R;
    out->buttonRadius = r;
    out->pad = ImVec2(left + R + padX, bottom - R - padY);
    out->a = ImVec2(left + W - padX - r, bottom - padY - r - 2 * (R - r));
    out->b = ImVec2(out->a.x - 2 * (R - r), bottom - padY - r);
    if (settings.onscreenGamepadSwapAB) std::swap(out->a, out->b);
    return true;
}

bool readGamepad(Driver* driver, const PlayerStates& s, const GamepadArea& area, const std::vector<ImVec2>& points,
                 GamepadState* out) {
    if (!gamepadLayout(s.settings, area, &out->layout)) return false;
    // A modal window drawn earlier in the frame has the pointer.
    static const std::vector<ImVec2> none;
    out->count = press(out->layout, s.modalCount == 0 ? points : none, out->pressed);
    driver->lockGamepad();
    driver->onscreenGamepad(out->pressed, out->count);
    driver->unlockGamepad();
    return true;
}

void onscreenGamepad(Driver* driver, Gui* gui, PlayerStates* s, DriverInputTypes inputs, bool force) {
    bool wanted = s->settings.onscreenGamepadEnabled && (inputs & DRIVER_INPUT_BUTTON);
    if (!force && !wanted) return;
    GamepadState state;
    if (!readGamepad(driver, *s, current_window_area(), pointer_points(), &state)) return;
    draw(ImGui::GetWindowDrawList(), gui->defaultFont(), state);
}

}  // namespace player::play
