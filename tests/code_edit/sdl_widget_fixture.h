/*
 * Draws SDL scenes into memory and compares them pixel by pixel, with time and keys under the
 * test's control. A test on the SdlVideo fixture builds an SdlScene, draws through its renderer
 * and passes the scene to expectPicture. Clock and keyboard are global state: advanceMs moves the
 * one, writes through keyboard() change the other, and the fixture clears the keys after each
 * test.
 */
#pragma once
// A CodeEdit on an SDL software renderer over a surface, SDL on its dummy
// video driver with SDL2_gfx's built-in 8 x 8 font, keys written into SDL's
// keyboard state and time stepped through the widget's clock.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstring>
#include <string>
#include <vector>

#include "code_edit.h"

inline long long testNanoseconds = 0;
inline long long testClock(bool) { return testNanoseconds; }
// Steps in whole milliseconds: 16 adds 16,000,000 ns.
inline void advanceMs(long long ms) { testNanoseconds += ms * 1'000'000; }

// SDL hands out its own key array as const; casting that away lets a test press a key by writing 1
// at its scancode.
inline Uint8* keyboard() { return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr)); }

struct SdlScene {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SdlScene(int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // The font is global in SDL2_gfx, so it is reset here in case earlier code chose another.
        gfxPrimitivesSetFont(nullptr, 0, 0);
    }
    ~SdlScene() {
        // The renderer draws into the surface, so it goes first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::vector<unsigned char> rgba() const {
        std::vector<unsigned char> out((size_t)surface->w * surface->h * 4);
        // Copied row by row because pitch, the bytes from one row to the next, may be larger than
        // width times 4.
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(&out[(size_t)y * surface->w * 4], static_cast<unsigned char*>(surface->pixels) + y * surface->pitch,
                        (size_t)surface->w * 4);
        return out;
    }
    // Gives the four bytes R, G, B, A as one native integer: on a little-endian machine opaque red
    // is 0xFF0000FF. The coordinates are not checked and must lie inside the surface.
    Uint32 pixel(int x, int y) const {
        Uint32 value;
        std::memcpy(&value, static_cast<unsigned char*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        return value;
    }
};

struct SdlVideo : ::testing::Test {
    static void SetUpTestSuite() {
        // Has to precede SDL_Init, which reads it when choosing the driver.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void TearDown() override {
        // SDL stays up between the tests of a suite, so a key left down would reach the next one.
        std::memset(keyboard(), 0, SDL_NUM_SCANCODES);
        SDL_SetModState(KMOD_NONE);
    }
};

// Compares the scene with the reviewed picture DIR/NAME.png; a difference,
// or no picture, fails and writes DIR/NAME.actual.png.
inline void expectPicture(const std::string& name, const SdlScene& scene) {
    std::string dir = ORVANE_CODE_EDIT_PIXELS;
    std::vector<unsigned char> drawn = scene.rgba(), expected;
    unsigned w = 0, h = 0;
    // The size check also protects the loop below, which indexes both pictures with the same
    // offset; a picture of another size is reported as no reference.
    bool loaded = lodepng::decode(expected, w, h, dir + "/" + name + ".png") == 0 &&
                  w == (unsigned)scene.surface->w && h == (unsigned)scene.surface->h;
    size_t differing = 0;
    if (loaded)
        for (size_t i = 0; i < drawn.size(); i += 4)
            if (std::memcmp(&drawn[i], &expected[i], 4) != 0) ++differing;
    if (!loaded || differing) {
        std::string actual = dir + "/" + name + ".actual.png";
        lodepng::encode(actual, drawn, scene.surface->w, scene.surface->h);
        ADD_FAILURE() << (loaded ? std::to_string(differing) + " pixels differ" : "no reference")
                      << "; drawn: " << actual;
    }
}
