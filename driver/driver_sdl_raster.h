#pragma once
// The direct rasteriser: the commands that carry a frame's volume drawn
// straight into the pixels of their batch, pixel for pixel as the software
// renderer and SDL2_gfx draw them (the same pixels, the same blending, the
// same clip). A command it cannot draw exactly so it leaves to them.
#include <SDL.h>

#include "driver_commands.h"

class DriverSdl;

// A batch's pixels as the software renderer keeps its target texture:
// RGBA8888 words, `pitch` words a row. No pixels: draw through SDL.
struct DriverRaster {
    SDL_Renderer* renderer = nullptr;
    Uint32* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
};

// The pixels of a target texture of the software renderer, or none where
// they cannot be reached safely (another renderer, another SDL).
DriverRaster driver_raster_of(SDL_Renderer* renderer, SDL_Texture* texture);
// The pixels of an RGBA8888 texture of the renderer whose batch was reached.
DriverRaster driver_raster_texture(const DriverRaster& batch, SDL_Texture* texture);

// Draws the command when the rasteriser draws it as SDL would; false
// leaves it to SDL.
bool driver_raster_run(const CmdPrimitive& command, DriverSdl* driver, const DriverRaster& raster);

// False when the environment asks for every command through SDL
// (ORVANE_DRAW_SDL=1): how the pixel tests check both paths.
bool driver_sdl_direct_by_default();
