// Where the software renderer keeps a target texture's pixels. SDL's
// interface does not hand them out (only a streaming texture can be
// locked, and a streaming texture cannot be a target), so they are read
// from the texture's record as SDL 2.26 lays it out, and only once the
// record has shown that layout: its format, access, size and renderer
// where that SDL keeps them, and a surface of the same size and format
// where it keeps the software backend's data.
#include <SDL.h>

#include <cstring>

#include "driver_sdl_raster.h"

namespace {

// The head of SDL 2.26's texture record, up to the backend's data.
struct TextureRecord {
    const void* magic;
    Uint32 format;
    int access;
    int w, h;
    int modMode;
    SDL_BlendMode blendMode;
    SDL_ScaleMode scaleMode;
    SDL_Color color;
    SDL_Renderer* renderer;
    void* native;
    void* yuv;
    void* pixels;
    int pitch;
    SDL_Rect lockedRect;
    SDL_Surface* lockedSurface;
    Uint32 lastCommandGeneration;
    void* driverdata;
};

bool known_sdl() {
    static const bool known = [] {
        SDL_version version;
        SDL_GetVersion(&version);
        return version.major == 2 && version.minor == 26;
    }();
    return known;
}

bool software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::strcmp(info.name, "software") == 0;
}

// The record's own account of the texture must agree with SDL's before
// its backend data is taken for the texture's surface.
DriverRaster reach(SDL_Renderer* renderer, SDL_Texture* texture) {
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (!texture || SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 || format != SDL_PIXELFORMAT_RGBA8888)
        return DriverRaster{};
    const auto* record = reinterpret_cast<const TextureRecord*>(texture);
    if (record->format != format || record->access != access || record->w != w || record->h != h ||
        record->renderer != renderer)
        return DriverRaster{};
    const auto* surface = static_cast<const SDL_Surface*>(record->driverdata);
    if (!surface || !surface->pixels || surface->w != w || surface->h != h || !surface->format ||
        surface->format->format != format || surface->pitch % 4 != 0 || SDL_MUSTLOCK(surface))
        return DriverRaster{};
    return DriverRaster{renderer, static_cast<Uint32*>(surface->pixels), surface->pitch / 4, w, h};
}

}  // namespace

DriverRaster driver_raster_of(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (!known_sdl() || !software(renderer)) return DriverRaster{};
    return reach(renderer, texture);
}

DriverRaster driver_raster_texture(const DriverRaster& batch, SDL_Texture* texture) {
    return reach(batch.renderer, texture);
}
