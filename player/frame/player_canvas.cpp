/*
 * Composes the driver's surfaces into the player's canvas and shows it as an image in a bare ImGui
 * window, framed by pad pictures where they fit. gameCanvas opens the window, draws the case
 * first, then works out the canvas rectangle and draws the canvas on top. The canvas size is
 * stored in PlayerStates and the next frame's case is laid out from it, so a resize reaches the
 * case one frame late. keyboardArea fills the strip that gameCanvas leaves free. Framed pictures
 * are cut in thirds and painted piece by piece, later pieces over earlier ones.
 */
#include "player_canvas.h"

#include <SDL.h>

#include "gui.h"
#include "driver_sdl_assets.h"
#include "onscreen_gamepad.h"

namespace {

constexpr ImGuiWindowFlags FRAME_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
// Stops the build if ImGui's flag values change: 1 + 2 + 4 + 8 + 32 + 256 = 303, which is 0x12F.
static_assert(FRAME_FLAGS == 0x12F, "the player's frame windows");
constexpr float THIRD = 1.0f / 3.0f;
const ImVec4 CANVAS_BORDER(1, 1, 1, 0.502f);

// Uses the surface's makeId hook when it is set and the stored texture name otherwise.
ImTextureID texture_of(Driver* driver, DriverSurface& surface) {
    unsigned id = surface.makeId ? surface.makeId(driver, &surface) : surface.glTexture;
    return (ImTextureID)(intptr_t)id;
}

// One cell of an image cut in thirds, column u and row v from 0 to 2.
void add_cell(ImDrawList* list, ImTextureID texture, int u, int v, const ImVec2& min, const ImVec2& max) {
    // Texture coordinates run from 0 to 1, so cell (2, 0) takes 2/3 to 1 across and 0 to 1/3 down,
    // whatever the image size.
    list->AddImage(texture, min, max, ImVec2(u * THIRD, v * THIRD), ImVec2((u + 1) * THIRD, (v + 1) * THIRD));
}

// Pushes two style variables, which the caller must remove with PopStyleVar(2) after End.
void push_frame_style() {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
}

void next_window_rect(float x, float y, float w, float h) {
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_Always);
}

// Leaves ImGui's keyboard focus in the game window after start-up: a field
// that the canvas then covers takes it.
void focus_trick() {
    // Focus goes to the widget submitted next, so the InputInt has to follow. Restoring the cursor
    // keeps the field from pushing the canvas down.
    ImGui::SetKeyboardFocusHere(0);
    ImVec2 cursor = ImGui::GetCursorPos();
    static int scratch = 0;
    ImGui::InputInt("dummy", &scratch, 1, 100, 0);
    ImGui::SetCursorPos(cursor);
}

// The top cap in three pieces over the full width, and the body below the
// canvas as a nine-piece frame.
void draw_portrait_case(Driver* driver, ImDrawList* list, PlayerStates* s, const ImVec2& p0, float right,
                        float bottom) {
    DriverSurface& top = s->padPortraitTop;
    DriverSurface& body = s->padPortraitBottom;
    float tw = (float)top.width, th = (float)top.height;
    ImTextureID topTexture = texture_of(driver, top);
    // The middle third is stretched over the full width first, then the end pieces cover its ends
    // at their native width.
    list->AddImage(topTexture, p0, ImVec2(right, p0.y + th), ImVec2(THIRD, 0), ImVec2(2 * THIRD, 1));
    list->AddImage(topTexture, p0, ImVec2(p0.x + tw / 3, p0.y + th), ImVec2(0, 0), ImVec2(THIRD, 1));
    list->AddImage(topTexture, ImVec2(right - tw / 3, p0.y), ImVec2(right, p0.y + th), ImVec2(2 * THIRD, 0),
                   ImVec2(1, 1));
    ImTextureID t = texture_of(driver, body);
    // The body starts where the canvas ends: with a cap 40 high and a canvas 318 high in a window
    // at y 0, yb is 358.
    float x0 = p0.x, yb = p0.y + th + s->canvasOnScreenHeight;
    float cw = body.width / 3.0f, ch = body.height / 3.0f;
    // Painted from the stretched centre to the corners, so that the corners keep their native size
    // and cover the edges stretched beneath them.
    add_cell(list, t, 1, 1, ImVec2(x0, yb), ImVec2(right, bottom));
    add_cell(list, t, 0, 1, ImVec2(x0, yb), ImVec2(x0 + cw, bottom));
    add_cell(list, t, 2, 1, ImVec2(right - cw, yb), ImVec2(right, bottom));
    add_cell(list, t, 1, 0, ImVec2(x0, yb), ImVec2(right, yb + ch));
    add_cell(list, t, 0, 0, ImVec2(x0, yb), ImVec2(x0 + cw, yb + ch));
    add_cell(list, t, 2, 0, ImVec2(right - cw, yb), ImVec2(right, yb + ch));
    add_cell(list, t, 1, 2, ImVec2(x0, bottom - ch), ImVec2(right, bottom));
    add_cell(list, t, 0, 2, ImVec2(x0, bottom - ch), ImVec2(x0 + cw, bottom));
    add_cell(list, t, 2, 2, ImVec2(right - cw, bottom - ch), ImVec2(right, bottom));
}

struct CaseResult {
    bool decorated = false;
    bool portrait = false;
};

// The case is laid out against the canvas size of the previous frame.
CaseResult draw_case(Driver* driver, PlayerStates* s) {
    CaseResult result;
    ImVec2 p0 = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    float right = p0.x + size.x, bottom = p0.y + size.y;
    float w = size.x / size.y, r = (float)driver->canvasWidth() / (float)driver->canvasHeight();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // A canvas ratio above the window's leaves room above and below, a smaller one at the sides,
    // and equal ratios get no case. A 160 by 128 canvas (1.25) in a 400 by 800 window (0.5) takes
    // the portrait branch.
    if (r > w) {
        // With pictures 150 and 300 high this is 50 + 200 = 250, which fits the 482 that a canvas
        // 318 high leaves in a window 800 high. In the first frame the stored canvas height is
        // still 0, so the whole window counts as free.
        float needed = s->padPortraitTop.height / 3.0f + s->padPortraitBottom.height * 2.0f / 3.0f;
        if (needed > size.y - s->canvasOnScreenHeight) return result;
        draw_portrait_case(driver, list, s, p0, right, bottom);
        result.decorated = result.portrait = true;
    } else if (w > r) {
        float side = (size.x - s->canvasOnScreenWidth) * 0.5f;
        if (s->padLandscapeLeft.width / 3.0f > side) return result;
        // The last argument puts the outer column on top on either side, so in a narrow bar the
        // inner column is the one covered.
        player::play::nineGridsVertical(driver, list, s->padLandscapeLeft, p0, ImVec2(p0.x + side, bottom), true);
        player::play::nineGridsVertical(driver, list, s->padLandscapeRight,
                                        ImVec2(p0.x + (size.x + s->canvasOnScreenWidth) * 0.5f, p0.y),
                                        ImVec2(right, bottom), false);
        result.decorated = true;
    }
    return result;
}

// Where the canvas goes and how large it is: at its own ratio, centred and
// inside its one-pixel border, or stretched with the border just outside
// the window. The scale is exact, not a whole-number factor.
void place_canvas(Driver* driver, PlayerStates* s, const CaseResult& frame, ImVec2& cursor, ImVec2& size) {
    if (!s->settings.fixCanvasRatio) {
        cursor.x -= 1;
        cursor.y -= 1;
        return;
    }
    float r = (float)driver->canvasWidth() / (float)driver->canvasHeight();
    // Shrinks the side that is too long. For a 160 by 128 canvas in a 640 by 480 window, 1.333
    // exceeds 1.25, so the width becomes 480 * 1.25 = 600 and the canvas moves right by 20.
    if (size.x / size.y > r) {
        float width = size.y * r;
        cursor.x += (size.x - width) * 0.5f;
        size.x = width;
    } else {
        float height = size.x / r;
        cursor.y += (size.y - height) * 0.5f;
        size.y = height;
    }
    // One pixel on each side goes to the border: 600 by 480 becomes 598 by 478.
    size.x -= 2;
    size.y -= 2;
    // Overrides the vertical centring, since draw_portrait_case expects the canvas to hang
    // directly below the cap.
    if (frame.portrait) cursor.y = (float)s->padPortraitTop.height;
}

void start_screen_keyboard(Driver* driver, PlayerStates* s) {
    if (!SDL_HasScreenKeyboardSupport()) return;
    // Reading also clears the request, so the input popup has to raise it again in a later frame.
    // Text input is started only while the keyboard is hidden, not over and over.
    bool wanted = s->textInput;
    bool shown = SDL_IsScreenKeyboardShown(driver->window());
    s->textInput = false;
    if (wanted && !shown) SDL_StartTextInput();
}

}  // namespace

namespace player {

void gameCanvas(Driver* driver, Gui* gui, PlayerStates* s, DriverSurface*, std::size_t, DriverInputTypes inputs,
                bool& decorated) {
    push_frame_style();
    // Holds for the first two frames, as focusFrames starts at 2. SetNextWindowFocus must come
    // before Begin.
    bool focusTrick = s->focusFrames > 0;
    if (focusTrick) {
        --s->focusFrames;
        ImGui::SetNextWindowFocus();
    }
    const PlayerSettings& settings = s->settings;
    float height = (float)settings.displayHeight;
    // A window height of 480 with a keyboard size of 25 leaves 480 * 0.75 = 360 for the game.
    if (settings.onscreenKeyboardEnabled) height *= 1 - settings.onscreenKeyboardSize / 100;
    next_window_rect(0, 0, (float)settings.displayWidth, height);
    bool open = true;
    ImGui::Begin("Game", &open, FRAME_FLAGS);
    if (focusTrick) focus_trick();
    ImVec2 min = ImGui::GetWindowContentRegionMin(), max = ImGui::GetWindowContentRegionMax();
    driver->usingTouch(ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows));
    driver->postSurfaces(s->canvas);
    driver->renderSurface(s->canvas);
    CaseResult frame;
    // Has to precede the canvas image, which is meant to cover it. A stretched canvas leaves no
    // room, so the result stays undecorated.
    if (settings.fixCanvasRatio) frame = draw_case(driver, s);
    decorated = frame.decorated;
    ImVec2 cursor = ImGui::GetCursorPos();
    ImVec2 size(max.x - min.x, max.y - min.y);
    place_canvas(driver, s, frame, cursor, size);
    ImGui::SetCursorPos(cursor);
    ImVec2 screen = ImGui::GetCursorScreenPos();
    // Takes the canvas rectangle in screen coordinates, so the cursor must already be at its final
    // place.
    driver->usingTouch((int)screen.x, (int)screen.y, (int)size.x, (int)size.y);
    ImGui::Image(texture_of(driver, s->canvas), size, ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1), CANVAS_BORDER);
    s->canvasOnScreenWidth = size.x;
    s->canvasOnScreenHeight = size.y;
    play::onscreenGamepad(driver, gui, s, inputs, settings.onscreenGamepadEnabled && s->showOptions);
    start_screen_keyboard(driver, s);
    ImGui::End();
    ImGui::PopStyleVar(2);
}

void keyboardArea(Driver* driver, PlayerStates* s, bool decorated) {
    push_frame_style();
    const PlayerSettings& settings = s->settings;
    float k = settings.onscreenKeyboardSize / 100;
    // Begins exactly where the game window ends: at height 480 and size 25, the strip starts at
    // 360 and is 120 high.
    next_window_rect(0, settings.displayHeight * (1 - k), (float)settings.displayWidth, settings.displayHeight * k);
    ImGui::Begin("Keyboard", nullptr, FRAME_FLAGS);
    if (decorated && settings.fixCanvasRatio) {
        ImVec2 p0 = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        play::nineGridsVertical(driver, ImGui::GetWindowDrawList(), s->keyboardImage, p0,
                                ImVec2(p0.x + size.x, p0.y + size.y), true);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

namespace play {

void nineGridsVertical(Driver* driver, ImDrawList* list, DriverSurface& image, const ImVec2& min, const ImVec2& max,
                       bool rightFirst) {
    ImTextureID t = texture_of(driver, image);
    float w = image.width / 3.0f, h = image.height / 3.0f;
    // The centre column spans the full width and the side columns then cover its ends. In an area
    // narrower than two columns these overlap: 32-pixel columns in 50 pixels cover 0 to 32 and 18
    // to 50, and rightFirst decides which one shows from 18 to 32.
    add_cell(list, t, 1, 1, min, max);
    add_cell(list, t, 1, 0, min, ImVec2(max.x, min.y + h));
    add_cell(list, t, 1, 2, ImVec2(min.x, max.y - h), max);
    // Column 0 is anchored to the left edge, column 2 to the right one.
    auto column = [&](int u) {
        float x0 = u == 0 ? min.x : max.x - w, x1 = u == 0 ? min.x + w : max.x;
        add_cell(list, t, u, 1, ImVec2(x0, min.y), ImVec2(x1, max.y));
        add_cell(list, t, u, 0, ImVec2(x0, min.y), ImVec2(x1, min.y + h));
        add_cell(list, t, u, 2, ImVec2(x0, max.y - h), ImVec2(x1, max.y));
    };
    column(rightFirst ? 2 : 0);
    column(rightFirst ? 0 : 2);
}

}  // namespace play
}  // namespace player

// The pad pictures only ever show through OpenGL, so only the GL texture
// is kept.
void player_load_surface(Driver* driver, DriverSurface& surface, const unsigned char* bytes, unsigned size) {
    driver_sdl_surface_load_from_bytes(driver, &surface, bytes, (int)size, true);
}
