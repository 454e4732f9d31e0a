#pragma once
// What plugins draw and ask the main driver with at once, without recording
// commands: shapes and pictures straight onto the renderer's current target
// and clip, the clip, touches, renderable sizes, blend modes, and the
// control a user presses when binding inputs. Coordinates are truncated
// toward zero; a null colour is the driver's current colour; the drawing
// functions answer SDL's and SDL2_gfx's 0 on success and -1 on failure.
#include <cstddef>
#include <string>
#include <vector>

#include "driver.h"
#include "driver_types.h"

int driver_sdl_copy_surface(Driver* driver, DriverSurface* surface, const Vec4F* src, const Vec4F* dst, double angle,
                            const Vec2F* centre, bool flipX, bool flipY);
int driver_sdl_copy_renderable(Driver* driver, unsigned int id, const Vec4F* src, const Vec4F* dst, double angle,
                               const Vec2F* centre, bool flipX, bool flipY);
int driver_sdl_copy_plot(Driver* driver, const Vec2F* point, const Color4B* color);
// Width 1 is a thin line; any other a thick line of width mod 256.
int driver_sdl_copy_line(Driver* driver, const Vec2F* a, const Vec2F* b, int width, const Color4B* color);
int driver_sdl_copy_circle(Driver* driver, const Vec2F* centre, float radius, bool fill, const Color4B* color);
int driver_sdl_copy_ellipse(Driver* driver, const Vec2F* centre, float rx, float ry, bool fill,
                            const Color4B* color);
// Angles in radians, drawn in whole degrees; without pie a bare arc.
int driver_sdl_copy_arc(Driver* driver, const Vec2F* centre, float radius, float start, float end, bool pie,
                        bool fill, const Color4B* color);
// At most eight points for a curve or a polygon.
int driver_sdl_copy_bezier(Driver* driver, const Vec2F* points, int count, int steps, const Color4B* color);
// Two corners; with a radius the corners are rounded.
int driver_sdl_copy_rectangle(Driver* driver, const Vec4F* corners, float* radius, bool fill, const Color4B* color);
int driver_sdl_copy_trigon(Driver* driver, const Vec2F* a, const Vec2F* b, const Vec2F* c, bool fill,
                           const Color4B* color);
int driver_sdl_copy_polygon(Driver* driver, const Vec2F* points, int count, bool fill, const Color4B* color);
// In the driver's current bitmap font.
int driver_sdl_copy_string(Driver* driver, float x, float y, const char* text, const Color4B* color);

// The clip as x, y, width and height; a null rectangle removes it.
void driver_sdl_get_clip(Driver* driver, Vec4F* out);
void driver_sdl_set_clip(Driver* driver, const Vec4F* rect);
// The first count points of the render side's touches, (-1, -1) past them;
// true when any copied point is down.
bool driver_sdl_get_touch(Driver* driver, DriverTouch* out, int count);
bool driver_sdl_get_renderable_size(Driver* driver, unsigned int id, Vec2F* out);
DriverRendererBlendModes driver_sdl_compose_blend_modes(DriverRendererBlendFactors srcColor,
                                                        DriverRendererBlendFactors dstColor,
                                                        DriverRendererBlendOperations colorOperation,
                                                        DriverRendererBlendFactors srcAlpha,
                                                        DriverRendererBlendFactors dstAlpha,
                                                        DriverRendererBlendOperations alphaOperation);
int driver_sdl_get_renderer_blend_mode(Driver* driver, DriverRendererBlendModes* out);
int driver_sdl_set_renderer_blend_mode(Driver* driver, DriverRendererBlendModes mode);

// The control held now: a modifier first, then the lowest key, then each
// joystick's hat and lowest button; false when nothing is held.
bool driver_sdl_get_pressed_button(Driver* driver, DriverButton* out);
// The binding's name, cut to size - 1 bytes and terminated.
bool driver_sdl_get_button_name(Driver* driver, const DriverButton* button, char* buffer, size_t size);
int driver_sdl_get_scancode(char key);
void driver_sdl_set_window_icon(Driver* driver, DriverSurface* surface);

// The touch copy of driver_sdl_get_touch over a given snapshot.
bool driver_sdl_copy_touches(const std::vector<DriverTouch>& snapshot, DriverTouch* out, int count);

// The parts of the two binding functions that read no device: the control
// among a modifier state, a key state array and the joysticks' states, and
// a binding's name given its joystick's name (null when the driver has no
// such joystick).
struct DriverJoystickState {
    int hat;  // SDL's hat bits of the first hat
    const unsigned char* buttons;  // non-zero while held
    int buttonCount;
};
bool driver_sdl_pressed_button(int modifiers, const unsigned char* keys, int keyCount,
                               const DriverJoystickState* joysticks, int joystickCount, DriverButton* out);
std::string driver_sdl_button_name(const DriverButton& button, const char* joystickName);

// The devices as the binding functions read them at one moment: SDL's
// modifier and key state, and the first hat and the buttons of each of the
// driver's joysticks, in index order (an absent one holds nothing). The
// joystick states point into buttons, so a snapshot is never copied.
struct DriverInputSnapshot {
    int modifiers = 0;
    const unsigned char* keys = nullptr;
    int keyCount = 0;
    std::vector<DriverJoystickState> joysticks;
    std::vector<std::vector<unsigned char>> buttons;

    DriverInputSnapshot() = default;
    DriverInputSnapshot(const DriverInputSnapshot&) = delete;
    DriverInputSnapshot& operator=(const DriverInputSnapshot&) = delete;
};
void driver_sdl_take_input_snapshot(Driver* driver, DriverInputSnapshot* out);
bool driver_sdl_pressed_button(const DriverInputSnapshot& held, DriverButton* out);
// What a user binds a button to in a binding window: the pressed control,
// except that Backspace clears the binding (device none) and that nothing
// binds while Escape is held, as Escape closes the window. False while
// nothing that binds is held.
bool driver_sdl_capture_binding(const DriverInputSnapshot& held, DriverButton* out);
// The binding's name with the name SDL gives the driver's joystick at its
// index.
std::string driver_sdl_button_name(Driver* driver, const DriverButton& button);
