// A driver without a window: a software renderer over a canvas-sized
// surface of its own and the five batch surfaces, so that commands execute
// and read back exactly as they do for a window.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include "driver_sdl.h"
#include "driver_sdl_texels.h"

bool DriverSdl::openHeadless() {
    if (renderer_) return true;
    headlessCanvas_ =
        SDL_CreateRGBSurfaceWithFormat(0, canvasWidth_, canvasHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!headlessCanvas_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(headlessCanvas_);
    if (!renderer_) {
        SDL_FreeSurface(headlessCanvas_);
        headlessCanvas_ = nullptr;
        return false;
    }
    for (int i = 0; i < DRIVER_BATCH_COUNT; ++i) addSurface(canvasWidth_, canvasHeight_);
    return true;
}

void DriverSdl::closeHeadless() {
    if (!headlessCanvas_) return;
    for (DriverSurface& surface : surfaces_) destroySurface(surface);
    surfaces_.clear();
    clearRenderables();
    forgetTextTextures();
    driver_sdl_forget_renderer_texels(renderer_);
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_FreeSurface(headlessCanvas_);
    headlessCanvas_ = nullptr;
}

// SDL2_gfx keeps the glyph textures it made on the renderer; they must go
// while the renderer still exists. The next text applies the font again.
void DriverSdl::forgetTextTextures() {
    gfxPrimitivesSetFont(nullptr, 0, 0);
    appliedCellWidth_ = appliedCellHeight_ = 0;
    std::lock_guard<std::mutex> guard(fontMutex_);
    fontChanged_ = true;
}
