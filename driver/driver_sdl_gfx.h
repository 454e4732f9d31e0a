#pragma once
// What every SDL2_gfx call of the driver hands over: the colour word and
// the coordinates; and the boxes drawn so that an outline lies on the
// border of the fill with the same corners.
#include <SDL.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "complex_values.h"
#include "driver_commands.h"

// SDL2_gfx takes the lowest byte as red: shapes reach the batch surface
// with red and blue exchanged, and the read-back for the window exchanges
// them once more.
inline Uint32 driver_sdl_gfx_color(const Color4B& c) {
    return (Uint32)c.a << 24 | (Uint32)c.r << 16 | (Uint32)c.g << 8 | (Uint32)c.b;
}

// SDL2_gfx coordinates: toward zero, then the low 16 bits.
inline Sint16 driver_sdl_gfx_coordinate(float value) { return (Sint16)cmd_trunc(value); }

// A clip rectangle as SDL is handed it: toward zero, its far sides kept
// within the int range. SDL adds a side to its corner in int arithmetic,
// and a sum past the range wraps into a clip wider than the target, which
// draws outside it.
inline SDL_Rect driver_sdl_clip_rect(float x, float y, float w, float h) {
    auto side = [](int corner, int length) {
        return (int)std::min<long long>(length, (long long)std::numeric_limits<int>::max() - corner);
    };
    int left = cmd_trunc(x), top = cmd_trunc(y);
    return SDL_Rect{left, top, side(left, cmd_trunc(w)), side(top, cmd_trunc(h))};
}

// A coordinate that is not a number draws nothing.
inline bool driver_sdl_numbers(std::initializer_list<float> values) {
    for (float value : values)
        if (std::isnan(value)) return false;
    return true;
}

// The outline of the box that boxColor fills with the same corners, in
// either order: both corners' columns and rows. (SDL2_gfx's own
// rectangleColor stops a pixel short of the larger corner.)
int driver_sdl_gfx_outline(SDL_Renderer* renderer, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 colour);

// A box with rounded corners, its radius fitted to the box so that the
// fill stays within its corners and leaves no row out; 0 or -1 as SDL2_gfx.
int driver_sdl_gfx_rounded_box(SDL_Renderer* renderer, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 radius,
                               Uint32 colour);

// The outline of that rounded box: the pixels of its fill that have a side
// neighbour outside it.
int driver_sdl_gfx_rounded_outline(SDL_Renderer* renderer, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2,
                                   Sint16 radius, Uint32 colour);
