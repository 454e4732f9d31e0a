#include "driver_sdl_gfx.h"

#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// A box's corners in order: x1 <= x2, y1 <= y2.
struct Box {
    int x1, y1, x2, y2;
};

Box ordered(Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2) {
    return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Sint16 narrowed(int value) {
    return (Sint16)std::clamp(value, (int)std::numeric_limits<Sint16>::min(), (int)std::numeric_limits<Sint16>::max());
}

// The draw colour and blend mode SDL2_gfx sets for a colour word: its lowest
// byte as red, and blending only for a colour that is not opaque.
int use_colour(SDL_Renderer* renderer, Uint32 colour) {
    Uint8 alpha = (Uint8)(colour >> 24);
    int result = SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return result |
           SDL_SetRenderDrawColor(renderer, (Uint8)colour, (Uint8)(colour >> 8), (Uint8)(colour >> 16), alpha);
}

// SDL2_gfx spills a rounded box past its corners when the radius is more
// than half its smaller side, and leaves rows of a box exactly two radii
// and a pixel wide, and higher than wide, unfilled.
int fitted_radius(const Box& box, int radius) {
    int w = box.x2 - box.x1 + 1, h = box.y2 - box.y1 + 1;
    radius = std::min(radius, (std::min(w, h) - 1) / 2);
    if (radius > 1 && w == 2 * radius + 1 && h > w) --radius;
    return radius;
}

// Which pixels of the part `seen` of the box a rounded fill covers, row by
// row, drawn by SDL2_gfx itself on a surface of that part's size.
std::vector<bool> rounded_mask(const Box& box, int radius, const Box& seen) {
    int w = seen.x2 - seen.x1 + 1, h = seen.y2 - seen.y1 + 1;
    std::vector<bool> mask((size_t)w * h, false);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer) {
        roundedBoxColor(renderer, narrowed(box.x1 - seen.x1), narrowed(box.y1 - seen.y1),
                        narrowed(box.x2 - seen.x1), narrowed(box.y2 - seen.y1), (Sint16)radius, 0xFFFFFFFF);
        SDL_RenderFlush(renderer);
        for (int y = 0; y < h; ++y) {
            const Uint32* row = (const Uint32*)((const Uint8*)surface->pixels + (size_t)y * surface->pitch);
            for (int x = 0; x < w; ++x) mask[(size_t)y * w + x] = row[x] != 0;
        }
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
    return mask;
}

}  // namespace

int driver_sdl_gfx_outline(SDL_Renderer* renderer, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint32 colour) {
    Box box = ordered(x1, y1, x2, y2);
    // A line or a point SDL2_gfx draws whole.
    if (box.x1 == box.x2 || box.y1 == box.y2)
        return rectangleColor(renderer, (Sint16)box.x1, (Sint16)box.y1, (Sint16)box.x2, (Sint16)box.y2, colour);
    SDL_Rect rect{box.x1, box.y1, box.x2 - box.x1 + 1, box.y2 - box.y1 + 1};
    return use_colour(renderer, colour) | SDL_RenderDrawRect(renderer, &rect);
}

int driver_sdl_gfx_rounded_box(SDL_Renderer* renderer, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 radius,
                               Uint32 colour) {
    if (radius < 0) return -1;
    Box box = ordered(x1, y1, x2, y2);
    return roundedBoxColor(renderer, (Sint16)box.x1, (Sint16)box.y1, (Sint16)box.x2, (Sint16)box.y2,
                           (Sint16)fitted_radius(box, radius), colour);
}

int driver_sdl_gfx_rounded_outline(SDL_Renderer* renderer, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2,
                                   Sint16 radius, Uint32 colour) {
    if (radius < 0) return -1;
    Box box = ordered(x1, y1, x2, y2);
    int r = fitted_radius(box, radius);
    if (r <= 1) return driver_sdl_gfx_outline(renderer, x1, y1, x2, y2, colour);
    // The fill is looked at where it meets the target, and a pixel beyond on
    // each side, which tells whether a pixel at the target's edge is on the
    // border; the fitted fill never leaves its box.
    SDL_Rect view;
    SDL_RenderGetViewport(renderer, &view);
    Box seen{std::max(box.x1, -1), std::max(box.y1, -1), std::min(box.x2, view.w), std::min(box.y2, view.h)};
    if (seen.x1 > seen.x2 || seen.y1 > seen.y2) return 0;
    std::vector<bool> mask = rounded_mask(box, r, seen);
    const int w = seen.x2 - seen.x1 + 1;
    auto filled = [&](int x, int y) {
        return x >= seen.x1 && x <= seen.x2 && y >= seen.y1 && y <= seen.y2 &&
               mask[(size_t)(y - seen.y1) * w + (x - seen.x1)];
    };
    std::vector<SDL_Point> border;
    for (int y = std::max(seen.y1, 0); y <= std::min(seen.y2, view.h - 1); ++y)
        for (int x = std::max(seen.x1, 0); x <= std::min(seen.x2, view.w - 1); ++x)
            if (filled(x, y) && !(filled(x - 1, y) && filled(x + 1, y) && filled(x, y - 1) && filled(x, y + 1)))
                border.push_back(SDL_Point{x, y});
    if (border.empty()) return 0;
    return use_colour(renderer, colour) | SDL_RenderDrawPoints(renderer, border.data(), (int)border.size());
}
