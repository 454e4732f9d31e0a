#pragma once
// The direct rasteriser: the commands that carry a frame's volume drawn
// straight into the pixels of their batch, pixel for pixel as the software
// renderer and SDL2_gfx draw them (the same pixels, the same blending, the
// same clip). A command it cannot draw exactly so it leaves to them.
#include <SDL.h>

#include "driver_commands.h"

class DriverSdl;
class DriverRasterTargets;

// Pixels as RGBA8888 words, `pitch` words a row: a batch's shadow or a
// picture's texels. No pixels: draw through SDL.
struct DriverRaster {
    SDL_Renderer* renderer = nullptr;
    Uint32* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    DriverRasterTargets* targets = nullptr;  // the shadows a batch's pixels belong to
    int batch = 0;
};

// Whether the renderer is SDL's software renderer, the one drawn direct.
bool driver_sdl_software(SDL_Renderer* renderer);
// Before a command is drawn into a batch's pixels: they are made current.
void driver_raster_open(const DriverRaster& raster);

// Draws the command when the rasteriser draws it as SDL would; false
// leaves it to SDL.
bool driver_raster_run(const CmdPrimitive& command, DriverSdl* driver, const DriverRaster& raster);

// False when the environment asks for every command through SDL
// (ORVANE_DRAW_SDL=1): how the pixel tests check both paths.
bool driver_sdl_direct_by_default();
