#include "driver_sdl_raster_target.h"

#include <cstring>

bool driver_sdl_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::strcmp(info.name, "software") == 0;
}

void driver_raster_open(const DriverRaster& raster) {
    if (raster.targets) raster.targets->open(raster.batch);
}

void DriverRasterTargets::begin(SDL_Renderer* renderer) {
    if (renderer != renderer_)
        for (Target& target : targets_) target = Target{};
    renderer_ = renderer;
    software_ = driver_sdl_software(renderer);
    for (Target& target : targets_) target.newest = Newest::Sdl, target.seen = false;
}

DriverRaster DriverRasterTargets::reach(int batch, SDL_Texture* texture) {
    if (!software_ || batch < 0 || batch >= DRIVER_BATCH_COUNT) return DriverRaster{};
    Target& target = targets_[batch];
    if ((!target.seen || target.texture != texture) && !adopt(target, texture)) return DriverRaster{};
    if (!target.usable) return DriverRaster{};
    return DriverRaster{renderer_, target.pixels.data(), target.width, target.width, target.height, this, batch};
}

bool DriverRasterTargets::held(int batch) const { return targets_[batch].usable; }

void DriverRasterTargets::yield(int batch) {
    if (batch < 0 || batch >= DRIVER_BATCH_COUNT) return;
    Target& target = targets_[batch];
    if (target.newest == Newest::Shadow) writeBack(target);
    target.newest = Newest::Sdl;
}

void DriverRasterTargets::yieldAll() {
    for (int batch = 0; batch < DRIVER_BATCH_COUNT; ++batch) yield(batch);
}

void DriverRasterTargets::settle() {
    for (Target& target : targets_)
        if (target.newest == Newest::Shadow) writeBack(target);
}

void DriverRasterTargets::open(int batch) {
    Target& target = targets_[batch];
    if (target.newest == Newest::Sdl && !(target.usable = read(target))) return;
    target.newest = Newest::Shadow;
}

// A texture not seen this frame is taken again when it is another or has
// changed: its pixels read once and written back unchanged, so that a
// target whose pixels cannot go both ways is known before anything is
// drawn into its shadow.
bool DriverRasterTargets::adopt(Target& target, SDL_Texture* texture) {
    Uint32 format = 0;
    int access = 0, width = 0, height = 0;
    target.seen = true;
    if (!texture || SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 ||
        format != SDL_PIXELFORMAT_RGBA8888 || access != SDL_TEXTUREACCESS_TARGET) {
        target.texture = nullptr, target.usable = false;
        return false;
    }
    if (texture == target.texture && width == target.width && height == target.height) return true;
    target.texture = texture, target.width = width, target.height = height;
    target.pixels.assign((size_t)width * height, 0);
    target.usable = read(target) && SDL_UpdateTexture(texture, nullptr, target.pixels.data(), width * 4) == 0;
    target.newest = target.usable ? Newest::Both : Newest::Sdl;
    return target.usable;
}

// The whole texture as the renderer's target, unscaled, or nothing: the
// renderer reads within its viewport. Reading draws whatever SDL still
// holds of earlier commands first.
bool DriverRasterTargets::read(Target& target) {
    SDL_Rect viewport;
    float scaleX = 0, scaleY = 0;
    if (SDL_GetRenderTarget(renderer_) != target.texture) return false;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != target.width || viewport.h != target.height ||
        scaleX != 1.0f || scaleY != 1.0f)
        return false;
    SDL_Rect whole{0, 0, target.width, target.height};
    return SDL_RenderReadPixels(renderer_, &whole, SDL_PIXELFORMAT_RGBA8888, target.pixels.data(),
                                target.width * 4) == 0;
}

// A shadow that cannot be written back loses the commands drawn into it
// since it was read; the target draws through SDL from then on.
void DriverRasterTargets::writeBack(Target& target) {
    if (SDL_UpdateTexture(target.texture, nullptr, target.pixels.data(), target.width * 4) != 0)
        target.usable = false;
    target.newest = Newest::Both;
}
