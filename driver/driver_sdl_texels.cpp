#include "driver_sdl_texels.h"

#include <unordered_map>

namespace {

struct Texels {
    SDL_Renderer* renderer;
    SDL_Surface* pixels;
};

std::unordered_map<SDL_Texture*, Texels>& kept() {
    static std::unordered_map<SDL_Texture*, Texels> texels;
    return texels;
}

}  // namespace

// The texture carries its texels as its user data too, so that texels kept
// for a texture destroyed past the driver are never taken for those of
// another made where it was.
void driver_sdl_keep_texels(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Surface* pixels) {
    driver_sdl_forget_texels(texture);
    kept().emplace(texture, Texels{renderer, pixels});
    SDL_SetTextureUserData(texture, pixels);
}

const SDL_Surface* driver_sdl_texels(SDL_Texture* texture) {
    auto found = kept().find(texture);
    if (found == kept().end()) return nullptr;
    if (SDL_GetTextureUserData(texture) == found->second.pixels) return found->second.pixels;
    driver_sdl_forget_texels(texture);
    return nullptr;
}

void driver_sdl_forget_texels(SDL_Texture* texture) {
    auto found = kept().find(texture);
    if (found == kept().end()) return;
    SDL_FreeSurface(found->second.pixels);
    kept().erase(found);
}

void driver_sdl_forget_renderer_texels(SDL_Renderer* renderer) {
    for (auto entry = kept().begin(); entry != kept().end();) {
        if (entry->second.renderer != renderer) {
            ++entry;
            continue;
        }
        SDL_FreeSurface(entry->second.pixels);
        entry = kept().erase(entry);
    }
}
