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

// A y coordinate a sprite stands on.
struct DriverStepOn {
    float y;
};

// SDL's blend factors, operations and composed modes, by their numeric
// values, so that plugins need no SDL headers to pass them.
enum DriverRendererBlendFactors : std::int32_t {
    DRIVER_BLEND_FACTOR_ZERO = 0x1,
    DRIVER_BLEND_FACTOR_ONE = 0x2,
    DRIVER_BLEND_FACTOR_SRC_COLOR = 0x3,
    DRIVER_BLEND_FACTOR_ONE_MINUS_SRC_COLOR = 0x4,
    DRIVER_BLEND_FACTOR_SRC_ALPHA = 0x5,
    DRIVER_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA = 0x6,
    DRIVER_BLEND_FACTOR_DST_COLOR = 0x7,
    DRIVER_BLEND_FACTOR_ONE_MINUS_DST_COLOR = 0x8,
    DRIVER_BLEND_FACTOR_DST_ALPHA = 0x9,
    DRIVER_BLEND_FACTOR_ONE_MINUS_DST_ALPHA = 0xA,
};

enum DriverRendererBlendOperations : std::int32_t {
    DRIVER_BLEND_OPERATION_ADD = 0x1,
    DRIVER_BLEND_OPERATION_SUBTRACT = 0x2,
    DRIVER_BLEND_OPERATION_REV_SUBTRACT = 0x3,
    DRIVER_BLEND_OPERATION_MINIMUM = 0x4,
    DRIVER_BLEND_OPERATION_MAXIMUM = 0x5,
};

// The four named modes; composed modes are other 32-bit values.
enum DriverRendererBlendModes : std::int32_t {
    DRIVER_BLEND_MODE_NONE = 0x0,
    DRIVER_BLEND_MODE_BLEND = 0x1,
    DRIVER_BLEND_MODE_ADD = 0x2,
    DRIVER_BLEND_MODE_MOD = 0x4,
    DRIVER_BLEND_MODE_MUL = 0x8,
    DRIVER_BLEND_MODE_INVALID = 0x7FFFFFFF,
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
static_assert(sizeof(DriverStepOn) == 4, "a ground line is one float");
static_assert(sizeof(DriverRendererBlendFactors) == 4 && sizeof(DriverRendererBlendOperations) == 4 &&
                  sizeof(DriverRendererBlendModes) == 4,
              "blend codes are SDL's 32-bit values");
static_assert(sizeof(Color4B) == 4, "palette colours are four bytes");
