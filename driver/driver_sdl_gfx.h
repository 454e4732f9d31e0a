#pragma once
// What every SDL2_gfx call of the driver hands over: the colour word and
// the coordinates.
#include <SDL.h>

#include <cstdint>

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
