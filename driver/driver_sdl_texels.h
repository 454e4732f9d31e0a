#pragma once
// The pixels a picture's texture holds, kept beside it where the direct
// rasteriser reads them: SDL's interface hands out no static texture's
// pixels, so the batch-format surface a texture was made from is kept
// while the texture lives (on the software renderer only, where they are
// drawn direct). Textures are made and destroyed on the render side alone.
#include <SDL.h>

// Keeps `pixels` (taking it) as the texels of `texture`, made from them.
void driver_sdl_keep_texels(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Surface* pixels);
// The texels of the texture, or null where none are kept.
const SDL_Surface* driver_sdl_texels(SDL_Texture* texture);
// Before the texture is destroyed.
void driver_sdl_forget_texels(SDL_Texture* texture);
// Before the renderer, and with it its textures, is destroyed.
void driver_sdl_forget_renderer_texels(SDL_Renderer* renderer);
