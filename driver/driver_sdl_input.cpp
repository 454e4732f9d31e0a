// Input: the render side takes a snapshot of touches, keys and modifiers
// every render frame; sync copies it to the script side once per script
// frame and rebuilds the eight players' buttons from it. Scripts read only
// the script side, so what they see stays the same for a whole frame.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "driver_sdl.h"
#include "imgui_sdl_opengl_selector.h"

namespace {

// Keeps a point on the far edge off the canvas: the single-precision 0.0001
// the canvas size shrinks by, widened as it is.
constexpr double EDGE = (double)0.0001f;

// Has no flag set, so down() is false for it and touch() reports no press.
constexpr DriverTouch OFF_CANVAS{-1, -1, {false, false, false}};

// A binding of any kind other than these two reads as up.
constexpr std::int32_t BINDING_JOYSTICK = 1;
constexpr std::int32_t BINDING_KEYBOARD = 2;

// Hat 0's bits for the codes -1 (left) to -4 (down).
constexpr Uint8 HAT_BITS[4] = {SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN};

bool down(const DriverTouch& touch) { return touch.flags[0] || touch.flags[1] || touch.flags[2]; }

// Button -1 stands for any of the six.
template <typename Test>
bool any_button(int player, int button, Test test) {
    // The tests index their arrays with `player` unchecked, so this has to come first.
    if (player < 0 || player >= DriverSdl::DRIVER_PLAYER_COUNT) return false;
    if (button == -1) {
        for (int b = 0; b < DriverSdl::DRIVER_BUTTON_COUNT; ++b)
            if (test(b)) return true;
        return false;
    }
    return button >= 0 && button < DriverSdl::DRIVER_BUTTON_COUNT && test(button);
}

}  // namespace

bool DriverSdl::validPoint(int& x, int& y, int left, int top, int width, int height) const {
    double fx = width > 0 ? ((double)x - left) / width * (canvasWidth_ - EDGE) : -1.0;
    double fy = height > 0 ? ((double)y - top) / height * (canvasHeight_ - EDGE) : -1.0;
    // Tested before the cast, which rounds toward zero: -0.5 would become column 0 and let in a
    // point just outside.
    if (!(fx >= 0.0 && fx < canvasWidth_ && fy >= 0.0 && fy < canvasHeight_)) {
        x = y = -1;
        return false;
    }
    x = (int)fx;
    y = (int)fy;
    return true;
}

// Fingers of every device write to the same entries by index; the mouse
// takes touch 0 when no finger 0 is on the canvas.
void DriverSdl::takeTouches() {
    // Entries are reset but the vector never shrinks here, so an index once used stays readable.
    std::fill(renderTouches_.begin(), renderTouches_.end(), DriverTouch{});
    if (!touchMapping_) return;
    int drawableWidth = 0, drawableHeight = 0;
    if (window_) ImGui_SdlGL_GetRenderableSize(window_, &drawableWidth, &drawableHeight);
    const int* r = touchRect_;
    bool fingerZero = false;
    for (int d = 0; d < SDL_GetNumTouchDevices(); ++d) {
        SDL_TouchID device = SDL_GetTouchDevice(d);
        for (int j = 0; j < SDL_GetNumTouchFingers(device); ++j) {
            SDL_Finger* finger = SDL_GetTouchFinger(device, j);
            if (!finger) continue;
            // Fingers can arrive with gaps in their indices, and the entries between are filled as
            // off the canvas.
            if ((int)renderTouches_.size() <= j) renderTouches_.resize(j + 1, OFF_CANVAS);
            // SDL gives finger positions as fractions from 0 to 1, so they are scaled to drawable
            // pixels before mapping.
            int x = (int)((drawableWidth - EDGE) * finger->x), y = (int)((drawableHeight - EDGE) * finger->y);
            bool inside = validPoint(x, y, r[0], r[1], r[2], r[3]);
            // A finger sets just the first flag, the one the left mouse button uses.
            renderTouches_[j] = inside ? DriverTouch{x, y, {true, false, false}} : OFF_CANVAS;
            if (j == 0 && inside) fingerZero = true;
        }
    }
    if (fingerZero) return;
    if (renderTouches_.empty()) renderTouches_.push_back(OFF_CANVAS);
    int x = 0, y = 0;
    Uint32 pressed = SDL_GetMouseState(&x, &y);
    if (!validPoint(x, y, r[0], r[1], r[2], r[3])) {
        renderTouches_[0] = OFF_CANVAS;
        return;
    }
    renderTouches_[0] = DriverTouch{x, y,
                                    {(pressed & SDL_BUTTON_LMASK) != 0, (pressed & SDL_BUTTON_MMASK) != 0,
                                     (pressed & SDL_BUTTON_RMASK) != 0}};
}

// Render side. `types` receives what the script asked for by the last hand-over; handedTypes_ is
// left for inputRequested to clear.
void DriverSdl::takeInput(DriverInputTypes& types) {
    std::lock_guard<std::mutex> guard(inputMutex_);
    types = (DriverInputTypes)handedTypes_;
    takeTouches();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // Grows only, so a shorter key array from SDL leaves the length unchanged.
    if ((int)renderKeys_.size() < count) renderKeys_.resize(count, 0);
    if (state && count > 0) std::copy(state, state + count, renderKeys_.begin());
    renderModifiers_ = (int)SDL_GetModState();
}

// The requests gathered since the last hand-over go to the render side and the collection starts
// empty, so a type the script stops asking for drops out one hand-over later. Each previous value
// is saved before its current one is overwritten, which the release tests depend on.
void DriverSdl::handOverInput() {
    std::lock_guard<std::mutex> input(inputMutex_);
    handedTypes_ = requestedTypes_;
    requestedTypes_ = DRIVER_INPUT_NONE;
    touches_ = renderTouches_;
    previousModifiers_ = modifiers_;
    modifiers_ = renderModifiers_;
    // Resized before the copy to previousKeys_, so both have one length and keyp can index them
    // with a single bound.
    if (keys_.size() < renderKeys_.size()) keys_.resize(renderKeys_.size(), 0);
    previousKeys_ = keys_;
    std::copy(renderKeys_.begin(), renderKeys_.end(), keys_.begin());
    // Taken while inputMutex_ is held; code needing both must keep this order or risk a deadlock.
    std::lock_guard<std::mutex> pads(gamepadMutex_);
    // While the on-screen gamepad is being touched, scripts see no touches at all. renderTouches_
    // keeps them for renderTouches().
    if (onscreenTouches_ > 0) std::fill(touches_.begin(), touches_.end(), OFF_CANVAS);
    rebuildButtons();
}

// Runs after keys_ and modifiers_ are renewed, since keyboard bindings read them. The on-screen
// buttons count for player 0 only.
void DriverSdl::rebuildButtons() {
    bool joysticksLocked = false;
    memcpy(previousButtons_, buttons_, sizeof(buttons_));
    for (int p = 0; p < DRIVER_PLAYER_COUNT; ++p)
        for (int b = 0; b < DRIVER_BUTTON_COUNT; ++b)
            buttons_[p][b] = (p == 0 && onscreenButtons_[b]) || bindingDown(gamepads_[p][b], joysticksLocked);
    // bindingDown takes the joystick lock at the first joystick binding it meets, and this
    // releases it once for the whole pass.
    if (joysticksLocked) SDL_UnlockJoysticks();
}

// A keyboard code of 0 or more is a scancode, a negative one the negated
// modifier mask; a joystick code of 0 or more is a button, -1 to -4 a
// direction of hat 0.
bool DriverSdl::bindingDown(const DriverButton& binding, bool& joysticksLocked) const {
    int code = binding.code;
    // Modifier example: code -3 tests mask 3, SDL's left and right shift bits, so either shift key
    // will do.
    if (binding.kind == BINDING_KEYBOARD)
        return code >= 0 ? code < (int)keys_.size() && keys_[code] : (modifiers_ & -code) != 0;
    if (binding.kind != BINDING_JOYSTICK) return false;
    if (!joysticksLocked) SDL_LockJoysticks();
    joysticksLocked = true;
    // A binding to a joystick that is not open reads as up.
    if (binding.joystick < 0 || binding.joystick >= (int)joysticks_.size()) return false;
    SDL_Joystick* stick = joysticks_[binding.joystick];
    // Code -1 selects HAT_BITS[0] and -4 selects HAT_BITS[3]; the bound of -4 keeps the index
    // inside the array.
    if (code < 0) return code >= -4 && (SDL_JoystickGetHat(stick, 0) & HAT_BITS[-code - 1]) != 0;
    return code < SDL_JoystickNumButtons(stick) && SDL_JoystickGetButton(stick, code) != 0;
}

// Hands out each request set once: a second call before the next hand-over returns none.
DriverInputTypes DriverSdl::inputRequested() {
    std::lock_guard<std::mutex> guard(inputMutex_);
    DriverInputTypes types = (DriverInputTypes)handedTypes_;
    handedTypes_ = DRIVER_INPUT_NONE;
    return types;
}

bool DriverSdl::touch(int index, DriverTouch* out) {
    // Noted even for a bad index or a null `out`, because the request is what tells the render
    // side that touches are wanted.
    requestedTypes_ |= DRIVER_INPUT_TOUCH;
    if (!out) return false;
    *out = DriverTouch{};
    if (index < 0 || index >= (int)touches_.size()) return false;
    *out = touches_[index];
    // A position may be filled in while the result is false, as for a mouse hovering with no
    // button pressed.
    return down(*out);
}

// Gives the render side's own snapshot, which may be newer than what touch() sees.
void DriverSdl::renderTouches(std::vector<DriverTouch>& out) {
    std::lock_guard<std::mutex> guard(inputMutex_);
    out = renderTouches_;
}

bool DriverSdl::btn(int player, int button) {
    requestedTypes_ |= DRIVER_INPUT_BUTTON;
    return any_button(player, button, [&](int b) { return buttons_[player][b]; });
}

// On release: down at the previous hand-over, up at this one.
bool DriverSdl::btnp(int player, int button) {
    requestedTypes_ |= DRIVER_INPUT_BUTTON;
    return any_button(player, button, [&](int b) { return previousButtons_[player][b] && !buttons_[player][b]; });
}

bool DriverSdl::key(int keycode) {
    requestedTypes_ |= DRIVER_INPUT_KEY;
    if (keycode == -1) return std::any_of(keys_.begin(), keys_.end(), [](std::uint8_t k) { return k != 0; });
    // Key codes follow the keyboard layout while keys_ is indexed by physical key, hence the
    // translation.
    int scancode = (int)SDL_GetScancodeFromKey((SDL_Keycode)keycode);
    return scancode >= 0 && scancode < (int)keys_.size() && keys_[scancode];
}

bool DriverSdl::keyp(int keycode) {
    requestedTypes_ |= DRIVER_INPUT_KEY;
    // True for a key that was down at the previous hand-over and is up at the latest.
    auto released = [this](std::size_t k) { return previousKeys_[k] && !keys_[k]; };
    if (keycode == -1) {
        for (std::size_t k = 0; k < keys_.size(); ++k)
            if (released(k)) return true;
        return false;
    }
    int scancode = (int)SDL_GetScancodeFromKey((SDL_Keycode)keycode);
    return scancode >= 0 && scancode < (int)keys_.size() && released(scancode);
}

void DriverSdl::usingTouch(int* left, int* top, int* width, int* height) const {
    if (left) *left = touchRect_[0];
    if (top) *top = touchRect_[1];
    if (width) *width = touchRect_[2];
    if (height) *height = touchRect_[3];
}

void DriverSdl::usingTouch(int left, int top, int width, int height) {
    touchRect_[0] = left, touchRect_[1] = top, touchRect_[2] = width, touchRect_[3] = height;
}

// Returns the player's row of bindings itself, so writing through it changes what the next
// rebuildButtons reads, which happens under gamepadMutex_.
DriverButton* DriverSdl::gamepad(int player) {
    return player >= 0 && player < DRIVER_PLAYER_COUNT ? gamepads_[player] : nullptr;
}

void DriverSdl::onscreenGamepad(const bool* buttons, int touches) {
    // Null keeps the buttons as they were and updates only the touch count. Otherwise `buttons`
    // must supply a full set, as the whole array is copied.
    if (buttons) memcpy(onscreenButtons_, buttons, sizeof(onscreenButtons_));
    onscreenTouches_ = touches;
}

void DriverSdl::onscreenGamepad() {
    memset(onscreenButtons_, 0, sizeof(onscreenButtons_));
    onscreenTouches_ = 0;
}

void DriverSdl::openJoysticks() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_Joystick* stick = SDL_JoystickOpen(i);
        // A device that fails to open is skipped without a gap, so a joystick's index is its place
        // in this list: if device 1 of three fails, device 2 becomes joystick 1.
        if (!stick) continue;
        joysticks_.push_back(stick);
        const char* name = SDL_JoystickName(stick);
        // A std::string cannot be made from null, and an entry is needed to keep both lists in
        // step.
        joystickNames_.push_back(name ? name : "");
    }
}

void DriverSdl::closeJoysticks() {
    // Held until both lists are empty, so that no holder of the gamepad lock meets a closed
    // joystick. Bindings that remain then fail the range check in bindingDown.
    lockGamepad();
    for (SDL_Joystick* stick : joysticks_) SDL_JoystickClose(stick);
    joysticks_.clear();
    joystickNames_.clear();
    unlockGamepad();
}

SDL_Joystick* DriverSdl::joystick(int index) {
    return index >= 0 && index < (int)joysticks_.size() ? joysticks_[index] : nullptr;
}
