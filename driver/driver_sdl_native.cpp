/*
 * Converts float points, rectangles and colours into the integer arguments of SDL and SDL2_gfx and
 * calls them at once on the driver's renderer. The drawing functions share one path: fetch the
 * renderer, answer -1 for missing arguments, convert, then return the library's own result. The
 * input functions gather device state into a snapshot, then search it in a fixed order for a held
 * control. That control is stored as a kind, a joystick index and a code whose sign carries
 * meaning, so searching and naming rely on the same two tables.
 */
#include "driver_sdl_native.h"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "driver_sdl.h"
#include "driver_sdl_gfx.h"
#include "driver_sdl_renderables.h"

namespace {

// Sizes the stack arrays of the curve and polygon functions and is the limit gfx_points checks, so
// the two cannot drift apart.
constexpr int MAX_POINTS = 8;

// A null colour dereferences the driver, so callers come here only once renderer_of has given a
// renderer, which proves the driver is there.
Uint32 color_of(Driver* driver, const Color4B* color) {
    return driver_sdl_gfx_color(color ? *color : driver->usingColor());
}

// A null driver gives a null renderer, so one test in the callers covers both.
SDL_Renderer* renderer_of(Driver* driver) { return driver ? driver->renderer() : nullptr; }

// Each field is truncated on its own: x 1.9 with width 2.9 gives 1 and 2, a right edge of 3, where
// truncating the sum 4.8 would give 4.
SDL_Rect rect_of(const Vec4F& r) { return SDL_Rect{cmd_trunc(r.x), cmd_trunc(r.y), cmd_trunc(r.z), cmd_trunc(r.w)}; }

// Draws a texture as the two copy functions do; a null rectangle is the
// whole texture or target, a null centre the destination's centre.
int copy_texture(SDL_Renderer* renderer, SDL_Texture* texture, const Vec4F* src, const Vec4F* dst, double angle,
                 const Vec2F* centre, bool flipX, bool flipY) {
    // Callers pass on whatever texture lookup gave them; a null one becomes the failure answer
    // here.
    if (!texture) return -1;
    SDL_Rect source = src ? rect_of(*src) : SDL_Rect{};
    SDL_Rect destination = dst ? rect_of(*dst) : SDL_Rect{};
    // SDL measures the pivot from the destination's top left corner, not from the target's.
    SDL_Point pivot = centre ? SDL_Point{cmd_trunc(centre->x), cmd_trunc(centre->y)} : SDL_Point{};
    // The flips are separate bits, so both may be set together.
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    return SDL_RenderCopyEx(renderer, texture, src ? &source : nullptr, dst ? &destination : nullptr, angle,
                            centre ? &pivot : nullptr, (SDL_RendererFlip)flip);
}

// The points of a curve or polygon in SDL2_gfx's coordinates; false for
// more than it takes.
bool gfx_points(const Vec2F* points, int count, Sint16* xs, Sint16* ys) {
    // A count of 0 passes even with null points and leaves the arrays unset; SDL2_gfx itself
    // refuses fewer than three points.
    if (count < 0 || count > MAX_POINTS || (count && !points)) return false;
    for (int i = 0; i < count; ++i) {
        xs[i] = driver_sdl_gfx_coordinate(points[i].x);
        ys[i] = driver_sdl_gfx_coordinate(points[i].y);
    }
    return true;
}

// The modifiers in the order a held one is taken, with their names.
struct Modifier {
    // A binding stores this bit negated, which keeps modifiers apart from scancodes: LCtrl is 64
    // and is stored as -64.
    int bit;
    const char* name;
};
// The first match wins, so LCtrl and LShift held together bind LCtrl.
constexpr Modifier MODIFIERS[] = {
    {KMOD_LCTRL, "LCtrl"}, {KMOD_RCTRL, "RCtrl"}, {KMOD_LSHIFT, "LShift"}, {KMOD_RSHIFT, "RShift"},
    {KMOD_LALT, "LAlt"},   {KMOD_RALT, "RAlt"},   {KMOD_LGUI, "LGUI"},     {KMOD_RGUI, "RGUI"},
};

// The hat directions in the order they are tested, with their codes.
struct HatDirection {
    int bit;
    // Negative, because joystick button numbers start at 0 and share the same field.
    int code;
    const char* name;
};
// A diagonal sets two bits and takes the earlier entry: left and up together give Left.
constexpr HatDirection HAT_DIRECTIONS[] = {
    {SDL_HAT_LEFT, -1, "Left"}, {SDL_HAT_RIGHT, -2, "Right"}, {SDL_HAT_UP, -3, "Up"}, {SDL_HAT_DOWN, -4, "Down"}};

// The kind must be read before the code, since codes overlap between kinds: -1 is LShift for the
// keyboard and Left for a joystick.
constexpr int BUTTON_NONE = 0, BUTTON_JOYSTICK = 1, BUTTON_KEYBOARD = 2;

// Codes are narrowed to 16 bits; the modifiers reach only -2048 and SDL's scancodes stay below
// 512, so both fit.
void bind(DriverButton* out, int kind, int joystick, int code) {
    out->kind = kind;
    out->joystick = (std::int16_t)joystick;
    out->code = (std::int16_t)code;
}

// The hat is tested before the buttons, and `out` is left alone when nothing is held.
bool joystick_pressed(const DriverJoystickState& joystick, int index, DriverButton* out) {
    for (const HatDirection& direction : HAT_DIRECTIONS) {
        if (joystick.hat & direction.bit) {
            bind(out, BUTTON_JOYSTICK, index, direction.code);
            return true;
        }
    }
    for (int button = 0; button < joystick.buttonCount; ++button) {
        if (joystick.buttons[button]) {
            bind(out, BUTTON_JOYSTICK, index, button);
            return true;
        }
    }
    return false;
}

// Modifier codes are negative and must be matched before the cast to a scancode. SDL answers an
// empty string, not null, for a scancode without a name.
std::string keyboard_name(int code) {
    for (const Modifier& modifier : MODIFIERS)
        if (code == -modifier.bit) return modifier.name;
    return SDL_GetScancodeName((SDL_Scancode)code);
}

// Code -3 gives "Up", and button 5 gives "[5]".
std::string joystick_control_name(int code) {
    for (const HatDirection& direction : HAT_DIRECTIONS)
        if (code == direction.code) return direction.name;
    return "[" + std::to_string(code) + "]";
}

}  // namespace

int driver_sdl_copy_surface(Driver* driver, DriverSurface* surface, const Vec4F* src, const Vec4F* dst, double angle,
                            const Vec2F* centre, bool flipX, bool flipY) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !surface) return -1;
    SDL_Texture* texture = driver_sdl_renderable_texture(renderer, *surface, false);
    return copy_texture(renderer, texture, src, dst, angle, centre, flipX, flipY);
}

int driver_sdl_copy_renderable(Driver* driver, unsigned int id, const Vec4F* src, const Vec4F* dst, double angle,
                               const Vec2F* centre, bool flipX, bool flipY) {
    SDL_Renderer* renderer = renderer_of(driver);
    // The renderer is tested first so that a null driver is never dereferenced; the null surface
    // then stands for a missing driver, renderer or id alike.
    DriverSurface* surface = renderer ? driver->getRenderable(id) : nullptr;
    if (!surface) return -1;
    SDL_Texture* texture = driver_sdl_renderable_texture(renderer, *surface, false);
    return copy_texture(renderer, texture, src, dst, angle, centre, flipX, flipY);
}

int driver_sdl_copy_plot(Driver* driver, const Vec2F* point, const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !point) return -1;
    return pixelColor(renderer, driver_sdl_gfx_coordinate(point->x), driver_sdl_gfx_coordinate(point->y),
                      color_of(driver, color));
}

int driver_sdl_copy_line(Driver* driver, const Vec2F* a, const Vec2F* b, int width, const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !a || !b) return -1;
    Sint16 x1 = driver_sdl_gfx_coordinate(a->x), y1 = driver_sdl_gfx_coordinate(a->y);
    Sint16 x2 = driver_sdl_gfx_coordinate(b->x), y2 = driver_sdl_gfx_coordinate(b->y);
    if (width == 1) return lineColor(renderer, x1, y1, x2, y2, color_of(driver, color));
    // The cast keeps the low byte: 257 becomes 1 but still takes this path, and -1 becomes 255.
    return thickLineColor(renderer, x1, y1, x2, y2, (Uint8)width, color_of(driver, color));
}

int driver_sdl_copy_circle(Driver* driver, const Vec2F* centre, float radius, bool fill, const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !centre) return -1;
    // Both functions have the same signature, so the choice is made once and the arguments are
    // written once.
    auto draw = fill ? filledCircleColor : circleColor;
    return draw(renderer, driver_sdl_gfx_coordinate(centre->x), driver_sdl_gfx_coordinate(centre->y),
                driver_sdl_gfx_coordinate(radius), color_of(driver, color));
}

int driver_sdl_copy_ellipse(Driver* driver, const Vec2F* centre, float rx, float ry, bool fill,
                            const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !centre) return -1;
    auto draw = fill ? filledEllipseColor : ellipseColor;
    return draw(renderer, driver_sdl_gfx_coordinate(centre->x), driver_sdl_gfx_coordinate(centre->y),
                driver_sdl_gfx_coordinate(rx), driver_sdl_gfx_coordinate(ry), color_of(driver, color));
}

int driver_sdl_copy_arc(Driver* driver, const Vec2F* centre, float radius, float start, float end, bool pie,
                        bool fill, const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !centre) return -1;
    Sint16 x = driver_sdl_gfx_coordinate(centre->x), y = driver_sdl_gfx_coordinate(centre->y);
    Sint16 r = driver_sdl_gfx_coordinate(radius);
    // Truncation can lose almost a degree: 0.785 radians is 44.98 degrees and is drawn as 44.
    Sint16 from = (Sint16)cmd_trunc((double)start * 180.0 / M_PI);
    Sint16 to = (Sint16)cmd_trunc((double)end * 180.0 / M_PI);
    Uint32 c = color_of(driver, color);
    // Without pie, `fill` has no effect.
    if (!pie) return arcColor(renderer, x, y, r, from, to, c);
    return (fill ? filledPieColor : pieColor)(renderer, x, y, r, from, to, c);
}

int driver_sdl_copy_bezier(Driver* driver, const Vec2F* points, int count, int steps, const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    Sint16 xs[MAX_POINTS], ys[MAX_POINTS];
    if (!renderer || !gfx_points(points, count, xs, ys)) return -1;
    // The step count goes through unchecked; SDL2_gfx answers -1 for fewer than two steps.
    return bezierColor(renderer, xs, ys, count, steps, color_of(driver, color));
}

int driver_sdl_copy_rectangle(Driver* driver, const Vec4F* corners, float* radius, bool fill, const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !corners) return -1;
    // Here z and w are the opposite corner, not a width and height as in rect_of: (10, 20, 30, 40)
    // runs from x 10 to x 30.
    Sint16 x1 = driver_sdl_gfx_coordinate(corners->x), y1 = driver_sdl_gfx_coordinate(corners->y);
    Sint16 x2 = driver_sdl_gfx_coordinate(corners->z), y2 = driver_sdl_gfx_coordinate(corners->w);
    Uint32 c = color_of(driver, color);
    // The pointer, not its value, picks the rounded functions, so a radius of 0 still goes through
    // them.
    if (radius) {
        Sint16 r = driver_sdl_gfx_coordinate(*radius);
        return (fill ? driver_sdl_gfx_rounded_box : driver_sdl_gfx_rounded_outline)(renderer, x1, y1, x2, y2, r, c);
    }
    return (fill ? boxColor : driver_sdl_gfx_outline)(renderer, x1, y1, x2, y2, c);
}

int driver_sdl_copy_trigon(Driver* driver, const Vec2F* a, const Vec2F* b, const Vec2F* c, bool fill,
                           const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !a || !b || !c) return -1;
    auto draw = fill ? filledTrigonColor : trigonColor;
    return draw(renderer, driver_sdl_gfx_coordinate(a->x), driver_sdl_gfx_coordinate(a->y),
                driver_sdl_gfx_coordinate(b->x), driver_sdl_gfx_coordinate(b->y), driver_sdl_gfx_coordinate(c->x),
                driver_sdl_gfx_coordinate(c->y), color_of(driver, color));
}

int driver_sdl_copy_polygon(Driver* driver, const Vec2F* points, int count, bool fill, const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    Sint16 xs[MAX_POINTS], ys[MAX_POINTS];
    // The arrays are filled only when there is a renderer, and a refused list draws nothing.
    if (!renderer || !gfx_points(points, count, xs, ys)) return -1;
    return (fill ? filledPolygonColor : polygonColor)(renderer, xs, ys, count, color_of(driver, color));
}

int driver_sdl_copy_string(Driver* driver, float x, float y, const char* text, const Color4B* color) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !text) return -1;
    // Called for its effect, as the result is dropped: stringColor takes no font and draws with
    // the one SDL2_gfx holds globally, so this must come first.
    driver->usingFont();
    return stringColor(renderer, driver_sdl_gfx_coordinate(x), driver_sdl_gfx_coordinate(y), text,
                       color_of(driver, color));
}

void driver_sdl_get_clip(Driver* driver, Vec4F* out) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer || !out) return;
    SDL_Rect clip{};
    // SDL reports an empty rectangle while clipping is off, so `out` then holds four zeros.
    SDL_RenderGetClipRect(renderer, &clip);
    *out = Vec4F{(float)clip.x, (float)clip.y, (float)clip.w, (float)clip.h};
}

void driver_sdl_set_clip(Driver* driver, const Vec4F* rect) {
    SDL_Renderer* renderer = renderer_of(driver);
    if (!renderer) return;
    SDL_Rect clip = rect ? rect_of(*rect) : SDL_Rect{};
    // Only a null rectangle lifts the clip; one of zero size is still handed to SDL as a clip.
    SDL_RenderSetClipRect(renderer, rect ? &clip : nullptr);
}

bool driver_sdl_copy_touches(const std::vector<DriverTouch>& snapshot, DriverTouch* out, int count) {
    if (!out || count < 1) return false;
    bool down = false;
    for (int i = 0; i < count; ++i) {
        // Touches past `count` are dropped and do not affect the answer: with a count of 2, a
        // third touch held down alone still gives false.
        out[i] = i < (int)snapshot.size() ? snapshot[i] : DriverTouch{-1, -1, {false, false, false}};
        down = down || out[i].flags[0] || out[i].flags[1] || out[i].flags[2];
    }
    return down;
}

bool driver_sdl_get_touch(Driver* driver, DriverTouch* out, int count) {
    std::vector<DriverTouch> snapshot;
    // renderTouches is reached through DriverSdl, so the type test must guard the cast. For
    // another driver the snapshot stays empty and `out` is still filled with (-1, -1) points.
    if (driver && driver->type() == DRIVER_SDL_TYPE) static_cast<DriverSdl*>(driver)->renderTouches(snapshot);
    return driver_sdl_copy_touches(snapshot, out, count);
}

bool driver_sdl_get_renderable_size(Driver* driver, unsigned int id, Vec2F* out) {
    DriverSurface* surface = driver ? driver->getRenderable(id) : nullptr;
    if (!surface) return false;
    // `out` may be null when the caller only asks whether the id exists.
    if (out) *out = Vec2F{(float)surface->width, (float)surface->height};
    return true;
}

DriverRendererBlendModes driver_sdl_compose_blend_modes(DriverRendererBlendFactors srcColor,
                                                        DriverRendererBlendFactors dstColor,
                                                        DriverRendererBlendOperations colorOperation,
                                                        DriverRendererBlendFactors srcAlpha,
                                                        DriverRendererBlendFactors dstAlpha,
                                                        DriverRendererBlendOperations alphaOperation) {
    // The enumerators are cast straight across, so the driver's values must stay numerically equal
    // to SDL's.
    return (DriverRendererBlendModes)SDL_ComposeCustomBlendMode(
        (SDL_BlendFactor)srcColor, (SDL_BlendFactor)dstColor, (SDL_BlendOperation)colorOperation,
        (SDL_BlendFactor)srcAlpha, (SDL_BlendFactor)dstAlpha, (SDL_BlendOperation)alphaOperation);
}

int driver_sdl_get_renderer_blend_mode(Driver* driver, DriverRendererBlendModes* out) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    // SDL refuses a null renderer itself, so no test is needed here; on failure `out` keeps its
    // old value.
    int result = SDL_GetRenderDrawBlendMode(renderer_of(driver), &mode);
    if (out && result == 0) *out = (DriverRendererBlendModes)mode;
    return result;
}

int driver_sdl_set_renderer_blend_mode(Driver* driver, DriverRendererBlendModes mode) {
    return SDL_SetRenderDrawBlendMode(renderer_of(driver), (SDL_BlendMode)mode);
}

bool driver_sdl_pressed_button(int modifiers, const unsigned char* keys, int keyCount,
                               const DriverJoystickState* joysticks, int joystickCount, DriverButton* out) {
    if (!out) return false;
    *out = DriverButton{};
    // Lock states such as Caps Lock are not in the table, so one left on does not count as a held
    // modifier.
    for (const Modifier& modifier : MODIFIERS) {
        if (modifiers & modifier.bit) {
            bind(out, BUTTON_KEYBOARD, 0, -modifier.bit);
            return true;
        }
    }
    // A modifier key also has a scancode in this array, but the loop above has already taken it as
    // a negative code.
    for (int scancode = 0; keys && scancode < keyCount; ++scancode) {
        if (keys[scancode]) {
            bind(out, BUTTON_KEYBOARD, 0, scancode);
            return true;
        }
    }
    for (int i = 0; i < joystickCount; ++i)
        if (joystick_pressed(joysticks[i], i, out)) return true;
    return false;
}

void driver_sdl_take_input_snapshot(Driver* driver, DriverInputSnapshot* out) {
    // Reads the state as SDL last updated it; no events are pumped here, so the caller's event
    // loop must have run.
    out->modifiers = SDL_GetModState();
    // This points at SDL's own array, which changes as events are pumped, so a snapshot should be
    // used before the next pump.
    out->keys = SDL_GetKeyboardState(&out->keyCount);
    int count = driver ? driver->joystickCount() : 0;
    // Both lists get their full size up front; an absent joystick keeps its empty slot, so
    // positions stay equal to the driver's joystick indices.
    out->buttons.assign((size_t)count, {});
    out->joysticks.assign((size_t)count, DriverJoystickState{0, nullptr, 0});
    for (int i = 0; i < count; ++i) {
        SDL_Joystick* joystick = driver->joystick(i);
        int buttonCount = joystick ? SDL_JoystickNumButtons(joystick) : 0;
        for (int b = 0; b < buttonCount; ++b) out->buttons[i].push_back(SDL_JoystickGetButton(joystick, b));
        int hat = joystick && SDL_JoystickNumHats(joystick) > 0 ? SDL_JoystickGetHat(joystick, 0) : 0;
        // The data pointer is taken only after the last push_back, since growing the vector could
        // move its storage.
        out->joysticks[i] = DriverJoystickState{hat, out->buttons[i].data(), (int)out->buttons[i].size()};
    }
}

bool driver_sdl_pressed_button(const DriverInputSnapshot& held, DriverButton* out) {
    return driver_sdl_pressed_button(held.modifiers, held.keys, held.keyCount, held.joysticks.data(),
                                     (int)held.joysticks.size(), out);
}

bool driver_sdl_capture_binding(const DriverInputSnapshot& held, DriverButton* out) {
    // Tested ahead of everything else, so Escape with a modifier binds nothing either, and `out`
    // stays untouched. The length check keeps the index within the key array.
    bool escape = held.keys && SDL_SCANCODE_ESCAPE < held.keyCount && held.keys[SDL_SCANCODE_ESCAPE];
    if (escape || !driver_sdl_pressed_button(held, out)) return false;
    // The kind is tested too because a joystick button could carry the same number. The answer is
    // still true, so the caller stores the cleared binding. LCtrl with Backspace binds LCtrl, as
    // modifiers are found first.
    if (out->kind == BUTTON_KEYBOARD && out->code == SDL_SCANCODE_BACKSPACE) bind(out, BUTTON_NONE, 0, 0);
    return true;
}

bool driver_sdl_get_pressed_button(Driver* driver, DriverButton* out) {
    if (!driver || !out) return false;
    // The snapshot must outlive the search, which reads button states through pointers into it.
    DriverInputSnapshot held;
    driver_sdl_take_input_snapshot(driver, &held);
    return driver_sdl_pressed_button(held, out);
}

std::string driver_sdl_button_name(const DriverButton& button, const char* joystickName) {
    switch (button.kind) {
        case BUTTON_KEYBOARD: return keyboard_name(button.code);
        case BUTTON_JOYSTICK:
            // Button 3 of an unnamed joystick at index 1 gives "[3]/Joystick1".
            return joystick_control_name(button.code) +
                   (joystickName ? "/" + std::string(joystickName) : "/Joystick" + std::to_string(button.joystick));
        default: return "None";
    }
}

std::string driver_sdl_button_name(Driver* driver, const DriverButton& button) {
    SDL_Joystick* joystick = nullptr;
    if (driver && button.kind == BUTTON_JOYSTICK) joystick = driver->joystick(button.joystick);
    // SDL may have no name for an open joystick; that null takes the same numbered form as an
    // absent joystick.
    return driver_sdl_button_name(button, joystick ? SDL_JoystickName(joystick) : nullptr);
}

bool driver_sdl_get_button_name(Driver* driver, const DriverButton* button, char* buffer, size_t size) {
    if (!button) return false;
    // With no room to write, the answer only says that a binding was given; this also keeps size -
    // 1 below from wrapping.
    if (!buffer || size == 0) return true;
    std::string name = driver_sdl_button_name(driver, *button);
    // One byte is kept for the terminator: with size 8, "[3]/Joystick1" is cut to "[3]/Joy".
    size_t length = name.size() < size - 1 ? name.size() : size - 1;
    memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return true;
}

// Going through unsigned char keeps a char above 127 from turning into a negative keycode. SDL's
// letter keycodes are lower case, so 'A' normally gives 0, the unknown scancode.
int driver_sdl_get_scancode(char key) { return SDL_GetScancodeFromKey((SDL_Keycode)(unsigned char)key); }

void driver_sdl_set_window_icon(Driver* driver, DriverSurface* surface) {
    if (!driver || !driver->window() || !surface || !surface->pixels) return;
    // SDL asks for a lock only on some surfaces, such as run-length encoded ones, so the unlock is
    // tied to the same test.
    bool lock = SDL_MUSTLOCK(surface->pixels);
    if (lock) SDL_LockSurface(surface->pixels);
    SDL_SetWindowIcon(driver->window(), surface->pixels);
    if (lock) SDL_UnlockSurface(surface->pixels);
}
