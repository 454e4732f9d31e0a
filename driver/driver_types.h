#pragma once
// The plain records the driver's interface passes around: the window
// configuration, the input records, the batch and interpolator codes, the
// surface record and a palette with its SDL palette. Plugins receive them by
// pointer or by value, so every layout here is fixed.
#include <cstddef>
#include <cstdint>

#include "complex_values.h"

class Driver;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Palette;

// The smallest and default window.
constexpr int DRIVER_WINDOW_WIDTH = 640;
constexpr int DRIVER_WINDOW_HEIGHT = 512;

// Copied into the driver at creation. A negative monitor means the one the
// player settings remember; a size below the minimum means the default.
struct DriverConfig {
    bool borderless = false;
    int monitor = -1;
    int width = 0;
    int height = 0;
    bool drawCursor = false;
};

// The input kinds a script read, as bits.
enum DriverInputTypes : int {
    DRIVER_INPUT_NONE = 0,
    DRIVER_INPUT_TOUCH = 1,
    DRIVER_INPUT_BUTTON = 2,
    DRIVER_INPUT_KEY = 4,
};

// A touch point on the canvas; (-1, -1) off it. Down while any flag is set.
struct DriverTouch {
    int x;
    int y;
    bool flags[3];
};

// One gamepad binding: kind 1 joystick, 2 keyboard, anything else unbound.
struct DriverButton {
    std::int32_t kind;
    std::int16_t joystick;
    std::int16_t code;
};

// The index of one of the five batch surfaces.
enum DriverRendererBatches : std::int32_t {
    DRIVER_BATCH_0 = 0,
    DRIVER_BATCH_1 = 1,
    DRIVER_BATCH_2 = 2,
    DRIVER_BATCH_3 = 3,
    DRIVER_BATCH_4 = 4,
    DRIVER_BATCH_COUNT = 5,
};

enum DriverRendererInterpolators : std::int32_t {
    DRIVER_INTERPOLATOR_NONE = 0,
    DRIVER_INTERPOLATOR_LINEAR = 1,
};

struct DriverSurface;
typedef unsigned int (*DriverSurfaceMakeId)(Driver* driver, DriverSurface* surface);

// The driver's unit of pixels: a renderer texture, optional CPU pixels and
// the OpenGL texture that shows them. A plain record, copied by value. CPU
// pixels the driver allocated are recorded in the SDL surface's user-data
// slot and released with it; pixels owned elsewhere leave the slot empty.
struct DriverSurface {
    std::uint32_t glTexture = 0;
    int width = 0;
    int height = 0;
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;
    DriverSurfaceMakeId makeId = nullptr;
    void* glContext = nullptr;
};

// A palette as the renderer uses it: a 256-entry SDL palette and the colours
// it was made from (a counted array, see driver_palette_create).
struct DriverPalette {
    SDL_Palette* palette = nullptr;
    Color4B* colors = nullptr;
};

static_assert(sizeof(DriverConfig) == 20, "the configuration's layout is shared with plugins");
static_assert(sizeof(DriverTouch) == 12 && offsetof(DriverTouch, flags) == 8, "a touch is two ints and three flags");
static_assert(sizeof(DriverButton) == 8 && offsetof(DriverButton, code) == 6, "a binding packs into eight bytes");
static_assert(sizeof(DriverRendererBatches) == 4 && sizeof(DriverRendererInterpolators) == 4,
              "batch and interpolator codes are 32-bit");
static_assert(offsetof(DriverSurface, width) == 4 && offsetof(DriverSurface, texture) == 16 &&
                  offsetof(DriverSurface, makeId) == 32 && sizeof(DriverSurface) == 48,
              "the surface record's layout is shared with plugins");
static_assert(sizeof(DriverPalette) == 2 * sizeof(void*), "a palette record is two pointers");
static_assert(sizeof(Color4B) == 4, "palette colours are four bytes");
