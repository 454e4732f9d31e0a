#pragma once
// Clips a renderer to a rectangle for its lifetime and gives back the clip
// rectangle it found (none, when SDL reported an empty one).
#include <SDL_rect.h>
#include <SDL_render.h>

class Clipper {
public:
    Clipper(SDL_Renderer* renderer, const SDL_Rect& rect) : renderer(renderer) {
        SDL_RenderGetClipRect(renderer, &saved);
        SDL_RenderSetClipRect(renderer, &rect);
    }
    ~Clipper() { SDL_RenderSetClipRect(renderer, saved.w == 0 || saved.h == 0 ? nullptr : &saved); }
    Clipper(const Clipper&) = delete;
    Clipper& operator=(const Clipper&) = delete;

private:
    SDL_Renderer* renderer;
    SDL_Rect saved{0, 0, 0, 0};
};
