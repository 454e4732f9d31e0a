// Triangles: plain ones through SDL2_gfx, textured ones by a rasterizer of
// our own, since the software renderer has no textured triangles. The
// texture is the renderable's palette-indexed surface, coloured with the
// first 16 colours of the active palette.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "driver_sdl.h"

namespace {

constexpr int TEXTURE_COLORS = 16;

struct Box {
    int left, top, right, bottom;  // inclusive
    bool empty() const { return left > right || top > bottom; }
};

// The triangle's box cut to the canvas and, when clipped, to the clip, so
// that nothing outside costs a loop step.
Box covered(const CmdTri& tri, int width, int height) {
    Box box{cmd_trunc(std::min({tri.a.x, tri.b.x, tri.c.x})), cmd_trunc(std::min({tri.a.y, tri.b.y, tri.c.y})),
            cmd_trunc(std::max({tri.a.x, tri.b.x, tri.c.x})), cmd_trunc(std::max({tri.a.y, tri.b.y, tri.c.y}))};
    box.left = std::max(box.left, 0), box.top = std::max(box.top, 0);
    box.right = std::min(box.right, width - 1), box.bottom = std::min(box.bottom, height - 1);
    if (tri.decorator.clipped) {
        const CmdClippableDecorator& c = tri.decorator;
        box.left = std::max(box.left, cmd_trunc(std::floor(c.x)));
        box.top = std::max(box.top, cmd_trunc(std::floor(c.y)));
        box.right = std::min(box.right, cmd_trunc(std::ceil((double)c.x + c.w)));
        box.bottom = std::min(box.bottom, cmd_trunc(std::ceil((double)c.y + c.h)));
    }
    return box;
}

bool numbers(const CmdTri& tri) {
    for (const CmdVertex& v : {tri.a, tri.b, tri.c})
        if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.u) || std::isnan(v.v)) return false;
    return true;
}

void run_plain(const CmdTri& tri, Driver* driver, SDL_Renderer* renderer) {
    Color4B c = tri.color.has ? tri.color.color : driver->usingColor();
    Uint32 color = (Uint32)c.a << 24 | (Uint32)c.r << 16 | (Uint32)c.g << 8 | (Uint32)c.b;
    auto draw = tri.fill ? filledTrigonColor : trigonColor;
    draw(renderer, (Sint16)cmd_trunc(tri.a.x), (Sint16)cmd_trunc(tri.a.y), (Sint16)cmd_trunc(tri.b.x),
         (Sint16)cmd_trunc(tri.b.y), (Sint16)cmd_trunc(tri.c.x), (Sint16)cmd_trunc(tri.c.y), color);
}

// The first colours of the active palette, copied so that a palette change
// during rasterizing leaves this triangle alone. None without a palette.
int texture_colors(Driver* driver, Color4B (&colors)[TEXTURE_COLORS]) {
    driver->lockPalette();
    const DriverPalette* palette = driver->activePalette();
    int count = palette ? std::min(driver->paletteColorCount(palette->colors), TEXTURE_COLORS) : 0;
    for (int i = 0; i < count; ++i) colors[i] = palette->colors[i];
    driver->unlockPalette();
    return count;
}

void rasterize(const CmdTri& tri, const SDL_Surface* texture, const Color4B* colors, int colorCount, Box box,
               SDL_Renderer* renderer) {
    const CmdVertex &a = tri.a, &b = tri.b, &c = tri.c;
    int w = texture->w, h = texture->h, bytes = texture->format->BytesPerPixel;
    std::int64_t last = (std::int64_t)w * h - 1;
    if (last < 0) return;
    // The weights in double precision, so that vertices far off the canvas
    // still give finite weights; texture coordinates in single precision.
    double ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
    double d = (ay - cy) * (cx - bx) + (by - cy) * (ax - cx);
    const auto* pixels = static_cast<const Uint8*>(texture->pixels);
    for (int py = box.top; py <= box.bottom; ++py)
        for (int px = box.left; px <= box.right; ++px) {
            float wa = (float)(((cx - bx) * (py - cy) + (by - cy) * (px - cx)) / d);
            if (!(wa >= 0)) continue;
            float wb = (float)(((py - cy) * (ax - cx) + (px - cx) * (cy - ay)) / d);
            if (!(wb >= 0)) continue;
            float wc = 1 - wa - wb;
            if (wc < -0.000001f) continue;
            float u = wa * a.u + wb * b.u + wc * c.u, v = wa * a.v + wb * b.v + wc * c.v;
            std::int64_t index = (std::int64_t)cmd_trunc((double)u * w) + (std::int64_t)cmd_trunc((double)v * h) * w;
            index = std::clamp<std::int64_t>(index, 0, last);
            // Values past the sixteenth colour repeat as a 16-colour palette does.
            int value = pixels[(index / w) * texture->pitch + (index % w) * bytes] % TEXTURE_COLORS;
            if (value >= colorCount) continue;
            const Color4B& color = colors[value];
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderDrawPoint(renderer, px, py);
        }
}

}  // namespace

void CmdTri::run(Driver* driver, SDL_Renderer* renderer) const {
    DriverSurface* surface = renderable ? driver->getRenderable(renderable) : nullptr;
    if (renderable && !surface) return;
    if (!numbers(*this)) return;
    decorator.clip(driver, renderer, true);
    if (!surface) {
        run_plain(*this, driver, renderer);
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    driver_sdl_renderable_texture(renderer, *surface, palette);
    CmdTri tri = *this;
    double area = ((double)tri.c.y - tri.a.y) * ((double)tri.b.x - tri.a.x) -
                  ((double)tri.c.x - tri.a.x) * ((double)tri.b.y - tri.a.y);
    bool drawn = area < 0 || (area > 0 && twoSided);
    if (area > 0 && twoSided) {
        std::swap(tri.b, tri.c);
        std::swap(tri.triple[1], tri.triple[2]);
    }
    Color4B colors[TEXTURE_COLORS];
    int count = texture_colors(driver, colors);
    SDL_Surface* texture = surface->pixels;
    Box box = covered(tri, driver->canvasWidth(), driver->canvasHeight());
    if (drawn && count > 0 && texture && texture->pixels && !box.empty()) {
        bool mustLock = SDL_MUSTLOCK(texture);
        if (mustLock) SDL_LockSurface(texture);
        rasterize(tri, texture, colors, count, box, renderer);
        if (mustLock) SDL_UnlockSurface(texture);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}
