#pragma once
// Showing a whole picture in the window, for the boot splash and the boot
// noise: outside the frames that the layers present.
#include <SDL.h>

#include "driver_sdl.h"

// The grey around pictures shown outside the frames.
constexpr Uint8 SPLASH_GREY = 124;

// Fills the window with the grey, copies the surface's GL texture into the
// rectangle (window pixels, from the top left) and presents.
void driver_sdl_present(DriverSdl* driver, const DriverSurface& picture, const SDL_Rect& fit);
