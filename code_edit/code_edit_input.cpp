// The keyboard, mouse and typed-character snapshots a host takes into the
// widget once per frame, and what render makes of them.
#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>
#include <SDL_video.h>

#include <cmath>

#include "code_edit.h"
#include "code_edit_utf8.h"

namespace {

// Both times are in nanoseconds, the unit in which clock(false) is compared.
constexpr long long firstRepeatDelay = 300'000'000;
constexpr long long repeatInterval = 50'000'000;
constexpr int maxQueuedPerText = 16;
constexpr float dragThreshold = 8.0f;

// The left and top edges are outside, the right and bottom ones inside, so a point on the border
// between two neighbours belongs to one of them, and a rectangle without size holds no point.
bool inside(const CodeEdit::Vec2& p, const CodeEdit::Vec2& pos, const CodeEdit::Vec2& size) {
    return pos.x < p.x && p.x <= pos.x + size.x && pos.y < p.y && p.y <= pos.y + size.y;
}

// The first finger of the first touch device that has one, in the pixels of
// the window with the mouse focus (those SDL_GetMouseState reports).
bool touchPoint(float& x, float& y) {
    for (int d = 0; d < SDL_GetNumTouchDevices(); ++d) {
        SDL_TouchID device = SDL_GetTouchDevice(d);
        if (SDL_GetNumTouchFingers(device) < 1) continue;
        SDL_Finger* finger = SDL_GetTouchFinger(device, 0);
        if (!finger) continue;
        SDL_Window* window = SDL_GetMouseFocus();
        if (!window) return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // SDL gives finger positions from 0 to 1. Taking a little off the size keeps 1.0 on the
        // last pixel: in a window 800 wide it becomes 799, not 800.
        x = static_cast<float>(static_cast<int>((w - 0.0001f) * finger->x));
        y = static_cast<float>(static_cast<int>((h - 0.0001f) * finger->y));
        return true;
    }
    return false;
}

// Indexed by the numeric value of CodeEditKey, so the order here must match the order of its
// enumerators.
constexpr SDL_Keycode keyCodes[] = {
    SDLK_z,    SDLK_y,     SDLK_c,      SDLK_v,     SDLK_x,     SDLK_a,        SDLK_UP,      SDLK_DOWN,   SDLK_LEFT,
    SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME, SDLK_END, SDLK_DELETE, SDLK_BACKSPACE, SDLK_RETURN, SDLK_TAB,
};

}  // namespace

bool CodeEdit::isTableKeyPressed(CodeEditKey key) const { return isKeyPressed(keyCodes[static_cast<int>(key)]); }

// Shortcuts and navigation also run in read-only text; only editing is held back. Delete and
// Backspace are handled before the typed characters and so act on the text as it stood before
// them.
void CodeEdit::handleKeys() {
    CodeEditModifiers keys{keyShift, keyCtrl, keyAlt};
    bool navigated = runShortcutKeys(keys);
    if (!readonly) {
        runEditingKeys(keys, navigated, true);
        // By index: a handler called while typing may queue more.
        for (size_t i = 0; i < inputCharacters.size(); ++i) enterTypedUnit(inputCharacters[i]);
    }
    // Emptied in read-only mode too, or the characters would appear once the text becomes
    // writable.
    inputCharacters.clear();
}

void CodeEdit::handleMouse() {
    Coordinates p = sanitizeCoordinates(screenPosToCoordinates(mousePos));
    runMouse(p, {mousePressed, mouseClicks == 2, mouseDragging, mouseDown}, {keyShift, keyCtrl, keyAlt});
}

bool CodeEdit::isWidgetHovered() const { return widgetHoverable && inside(mousePos, widgetPos, widgetSize); }

void CodeEdit::updateKeyStates() {
    // Key releases are found by comparing two snapshots, so this belongs once in a frame; a second
    // call would make both alike and lose them. SDL's array is live, hence the copy.
    previousKeys = currentKeys;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    currentKeys.assign(state, state + count);
    SDL_Keymod mods = SDL_GetModState();
    keyShift = (mods & KMOD_SHIFT) != 0;
    keyCtrl = (mods & KMOD_CTRL) != 0;
    keyAlt = (mods & KMOD_ALT) != 0;
}

bool CodeEdit::isKeyDown(int key) const {
    int sc = SDL_GetScancodeFromKey(key);
    return sc > 0 && sc < static_cast<int>(currentKeys.size()) && currentKeys[sc];
}

// A key fires when it is let go, and while held first after 350 ms and
// then every time more than 50 ms have passed since it last fired.
bool CodeEdit::isKeyPressed(int key) const {
    int sc = SDL_GetScancodeFromKey(key);
    if (keyRepeatTimes.size() < previousKeys.size()) keyRepeatTimes.resize(previousKeys.size(), 0);
    // A key has to be down in the previous snapshot, so a fresh press is not seen until the next
    // update.
    if (sc <= 0 || sc >= static_cast<int>(previousKeys.size()) || !previousKeys[sc]) return false;
    if (sc >= static_cast<int>(currentKeys.size())) return false;
    if (!currentKeys[sc]) {
        keyRepeatTimes[sc] = 0;
        return true;
    }
    long long now = clock(false);
    // Zero marks a key not yet timed. The stored time lies 300 ms ahead, and the test below wants
    // 50 ms more, which makes the 350. A repeat is used up by the query that sees it, while a
    // release answers every query until the next update.
    if (keyRepeatTimes[sc] == 0) keyRepeatTimes[sc] = now + firstRepeatDelay;
    if (now - keyRepeatTimes[sc] > repeatInterval) {
        keyRepeatTimes[sc] = now;
        return true;
    }
    return false;
}

void CodeEdit::addInputCharactersUtf8(const char* text) {
    if (!text) return;
    int kept = 0;
    while (kept < maxQueuedPerText) {
        unsigned int c = 0;
        int length = charFromUtf8(&c, text, nullptr);
        if (length == 0 || c == 0) return;
        text += length;
        // The queue holds 16-bit units, so larger characters are skipped without counting towards
        // the limit of 16.
        if (c > 0xFFFF) continue;
        inputCharacters.push_back(static_cast<char16_t>(c));
        ++kept;
    }
}

void CodeEdit::updateMouseStates(int clicks, const Vec4* viewport, const Vec2* scale) {
    // The click count is frozen during a drag, so a drag keeps the count it began with.
    if (!mouseDragging) mouseClicks = clicks;
    Vec2 f = scale ? *scale : Vec2{1.0f, 1.0f};
    float x = 0.0f, y = 0.0f;
    bool down = touchPoint(x, y);
    if (!down) {
        int mx = 0, my = 0;
        down = (SDL_GetMouseState(&mx, &my) & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
        x = static_cast<float>(mx);
        y = static_cast<float>(my);
    }
    if (viewport) {
        // The viewport offset is cut to whole pixels and applied before the scale: x 150 with
        // offset 50.7 and scale 2 gives 200.
        x -= static_cast<float>(static_cast<int>(viewport->x));
        y -= static_cast<float>(static_cast<int>(viewport->y));
    }
    mousePos = {x * f.x, y * f.y};
    if (!down) {
        mouseDown = mouseDragging = mousePressed = false;
        return;
    }
    if (!mouseDown) {
        mousePressPos = mousePos;
        mousePressed = true;
    } else {
        // The distance is the sum of both axes: 5 across and 3 down is still a click, 5 and 4
        // starts a drag. Once started, it lasts until release.
        if (std::fabs(mousePressPos.x - mousePos.x) + std::fabs(mousePressPos.y - mousePos.y) > dragThreshold)
            mouseDragging = true;
        mousePressed = false;
    }
    mouseDown = true;
    // Judged by where the press began, so dragging out of the widget keeps the focus, and a
    // release leaves it unchanged.
    widgetFocused = inside(mousePressPos, widgetPos, widgetSize);
}
