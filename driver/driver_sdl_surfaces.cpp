#include <SDL.h>

#include "driver_sdl.h"
#include "imgui_sdl_opengl_selector.h"
#include "lmp_interpreter.h"

// 32-bit CPU pixels are red, green, blue, alpha words as SDL reads them.
constexpr Uint32 RED_MASK = 0x00FF0000, GREEN_MASK = 0x0000FF00, BLUE_MASK = 0x000000FF, ALPHA_MASK = 0xFF000000;

namespace {

void reset_surface(DriverSurface& surface, void* context) {
    surface = DriverSurface{};
    surface.makeId = ImGui_SdlGL_GenerateSurfaceId;
    surface.glContext = context;
}

}  // namespace

void DriverSdl::makeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

// Making a surface from an indexed picture reads the picture model, which
// arrives with the image library; until then nothing is made.
bool DriverSdl::createSurface(DriverSurface& surface, Image*, const DriverPalette*, bool) {
    makeCurrent();
    reset_surface(surface, context_);
    return false;
}

bool DriverSdl::createSurface(DriverSurface& surface, Image*, const DriverPalette*, const DriverTiles*) {
    makeCurrent();
    reset_surface(surface, context_);
    return false;
}

unsigned int DriverSdl::createSurface(DriverSurface& surface, int width, int height, void* pixels) {
    makeCurrent();
    reset_surface(surface, context_);
    surface.width = width;
    surface.height = height;
    surface.pixels = SDL_CreateRGBSurfaceFrom(pixels, width, height, 32, width * 4, RED_MASK, GREEN_MASK, BLUE_MASK,
                                              ALPHA_MASK);
    return surface.makeId(this, &surface);
}

void DriverSdl::createSurface(DriverSurface& surface, int width, int height) {
    if (!renderer_) return;
    makeCurrent();
    reset_surface(surface, context_);
    surface.width = width;
    surface.height = height;
    surface.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
    surface.pixels = SDL_CreateRGBSurface(0, width, height, 32, RED_MASK, GREEN_MASK, BLUE_MASK, ALPHA_MASK);
    surface.makeId(this, &surface);
}

void DriverSdl::compactSurface(DriverSurface& surface) {
    makeCurrent();
    ImGui_SdlGL_CompactSurface(this, surface);
}

void DriverSdl::destroySurface(DriverSurface& surface) {
    makeCurrent();
    ImGui_SdlGL_DestroySurface(this, surface);
}

void DriverSdl::renderSurface(DriverSurface& surface) {
    makeCurrent();
    SDL_Surface* pixels = surface.pixels;
    bool must_lock = pixels && SDL_MUSTLOCK(pixels);
    if (must_lock) SDL_LockSurface(pixels);
    ImGui_SdlGL_RenderSurface(this, renderer_, surface);
    if (must_lock) SDL_UnlockSurface(pixels);
}

void DriverSdl::addSurface(int width, int height) {
    surfaces_.emplace_back();
    createSurface(surfaces_.back(), width, height);
    if (surfaces_.size() > 1 && surfaces_.back().texture)
        SDL_SetTextureBlendMode(surfaces_.back().texture, SDL_BLENDMODE_BLEND);
}

DriverSurface* DriverSdl::getSurface(int index) {
    return index >= 0 && index < (int)surfaces_.size() ? &surfaces_[index] : nullptr;
}

void DriverSdl::loseSurface(DriverSurface& surface, int width, int height, bool blend) {
    int w = width > 0 ? width : surface.width;
    int h = height > 0 ? height : surface.height;
    destroySurface(surface);
    reset_surface(surface, context_);
    surface.width = w;
    surface.height = h;
    if (renderer_) surface.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    char* buffer = lmp_pop_zeroed_mem((unsigned)((std::uint64_t)w * h * 4));
    surface.pixels = buffer ? SDL_CreateRGBSurfaceFrom(buffer, w, h, 32, w * 4, RED_MASK, GREEN_MASK, BLUE_MASK,
                                                       ALPHA_MASK)
                            : nullptr;
    if (surface.pixels)
        surface.pixels->userdata = buffer;
    else if (buffer)
        lmp_push_mem(buffer);
    surface.makeId(this, &surface);
    if (blend && surface.texture) SDL_SetTextureBlendMode(surface.texture, SDL_BLENDMODE_BLEND);
}

void DriverSdl::prepareSurface(int index) {
    DriverSurface* surface = getSurface(index);
    if (!surface || !renderer_) return;
    SDL_SetRenderTarget(renderer_, surface->texture);
    const Color4B& c = clearColor_;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, index == 0 ? 255 : c.a);
    SDL_RenderClear(renderer_);
}

void DriverSdl::prepareSurfaces() {
    prepareSurface(0);
    if (orderBy_.load() == 0) return;
    for (int i = 1; i < surfaceCount(); ++i) prepareSurface(i);
}

void DriverSdl::postSurfaces(DriverSurface& target) {
    if (!renderer_ || surfaces_.empty()) return;
    SDL_SetRenderTarget(renderer_, target.texture);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, 255);
    SDL_RenderClear(renderer_);
    int taking = orderBy_.load() == 0 ? 1 : surfaceCount();
    for (int i = 0; i < taking; ++i) SDL_RenderCopy(renderer_, surfaces_[i].texture, nullptr, nullptr);
}

// The batch whose texture is the renderer's target, or -1.
static int target_batch(Driver* driver) {
    SDL_Texture* target = SDL_GetRenderTarget(driver->renderer());
    for (int i = 0; i < driver->surfaceCount() && i < DRIVER_BATCH_COUNT; ++i)
        if (target && driver->getSurface(i)->texture == target) return i;
    return -1;
}

DriverRendererBatches driver_sdl_select_surface(Driver* driver, DriverRendererBatches batch) {
    int previous = target_batch(driver);
    if (previous == batch) return (DriverRendererBatches)previous;
    if (DriverSurface* surface = driver->getSurface(batch)) {
        SDL_SetRenderTarget(driver->renderer(), surface->texture);
        if (surface->pixels && SDL_MUSTLOCK(surface->pixels)) SDL_LockSurface(surface->pixels);
    }
    return (DriverRendererBatches)previous;
}

void driver_sdl_deselect_surface(Driver* driver, DriverRendererBatches previous) {
    DriverSurface* surface = driver->getSurface(previous);
    if (!surface) {
        SDL_SetRenderTarget(driver->renderer(), nullptr);
        return;
    }
    if (target_batch(driver) == previous) return;
    SDL_SetRenderTarget(driver->renderer(), surface->texture);
    if (surface->pixels && SDL_MUSTLOCK(surface->pixels)) SDL_UnlockSurface(surface->pixels);
}
