// Composes three small layers the way the frame recorder captures a frame
// and saves the picture as PNG, for check_recorder_capture.py to read back:
//   recorder_capture_tool OUT.png
// Layer 0 is opaque but for its last pixel, layer 1 covers the first
// column, layer 2 the second one at half strength. Pixels are the driver's
// ARGB words.
#include <SDL.h>

#include <cstdio>

#include "image.h"
#include "lib_recorder.h"
#include "lmp_interpreter.h"

namespace {

constexpr int WIDTH = 4, HEIGHT = 2;

SDL_Surface* layer_pixels(const Uint32 (&words)[HEIGHT][WIDTH]) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] = words[y][x];
    return surface;
}

const Uint32 LAYERS[3][HEIGHT][WIDTH] = {
    {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, {0xFF102030, 0xFF405060, 0xFF708090, 0x00000000}},
    {{0xFF00FFFF, 0, 0, 0}, {0xFFFF00FF, 0, 0, 0}},
    {{0, 0x80000000, 0, 0}, {0, 0x80FFFFFF, 0, 0}},
};

int run(const char* out) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!renderer) return 1;
    DriverSurface layers[3];
    for (int i = 0; i < 3; ++i) {
        layers[i].width = WIDTH;
        layers[i].height = HEIGHT;
        layers[i].pixels = layer_pixels(LAYERS[i]);
    }
    Image* picture = recorder_compose(renderer, layers, 3);
    const bool saved = picture && picture->saveFile(nullptr, out, "png");
    if (picture) image_destroy(picture);
    for (DriverSurface& layer : layers) {
        SDL_DestroyTexture(layer.texture);
        SDL_FreeSurface(layer.pixels);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: recorder_capture_tool OUT.png\n");
        return 2;
    }
    lmp_init();
    int status = run(argv[1]);
    lmp_dispose();
    return status;
}
