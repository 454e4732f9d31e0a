#pragma once
// A windowless SDL driver with its five batch surfaces on a 160 x 128
// canvas and a 16-colour palette, driven a script frame at a time: record,
// hand over, swap in, execute, and read the composed canvas back the way
// the window does; and the comparison with a reviewed picture.
#include <SDL.h>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver_records.h"
#include "driver_sdl.h"

// The composed batches of a headless driver as the window gets them: RGBA
// bytes, row by row.
inline std::vector<std::uint8_t> canvas_read_back(DriverSdl& driver, int width, int height) {
    DriverSurface target;
    driver.createSurface(target, width, height);
    driver.postSurfaces(target);
    driver_sdl_read_pixels(driver.renderer(), target);
    std::vector<std::uint8_t> rgba((size_t)width * height * 4);
    for (int y = 0; y < height; ++y)
        memcpy(&rgba[(size_t)y * width * 4],
               static_cast<std::uint8_t*>(target.pixels->pixels) + y * target.pixels->pitch, (size_t)width * 4);
    driver.destroySurface(target);
    SDL_SetRenderTarget(driver.renderer(), nullptr);
    return rgba;
}

// Compares what was drawn with the reviewed picture DIR/NAME.png pixel for
// pixel; a difference, or no picture, fails and writes DIR/NAME.actual.png.
inline void expect_reference_picture(const std::string& dir, const std::string& name,
                                     const std::vector<std::uint8_t>& drawn, int width, int height) {
    std::vector<unsigned char> expected;
    unsigned w = 0, h = 0;
    bool loaded = lodepng::decode(expected, w, h, dir + "/" + name + ".png") == 0 && w == (unsigned)width &&
                  h == (unsigned)height;
    size_t differing = 0;
    if (loaded)
        for (size_t i = 0; i < drawn.size(); i += 4)
            if (memcmp(&drawn[i], &expected[i], 4) != 0) ++differing;
    if (!loaded || differing) {
        std::string actual = dir + "/" + name + ".actual.png";
        lodepng::encode(actual, drawn, width, height);
        ADD_FAILURE() << (loaded ? std::to_string(differing) + " pixels differ" : "no reference")
                      << "; drawn: " << actual;
    }
}

struct CanvasFixture : ::testing::Test {
    static constexpr int WIDTH = 160, HEIGHT = 128;
    DriverSdl driver{false, nullptr, nullptr, nullptr};

    // Colour i is (16 i, 255 - 16 i, 8 i), opaque but for colour 0.
    static Color4B paletteColor(int i) {
        return Color4B{(std::uint8_t)(i * 16), (std::uint8_t)(255 - i * 16), (std::uint8_t)(i * 8),
                       (std::uint8_t)(i == 0 ? 0 : 255)};
    }

    void SetUp() override {
        ASSERT_TRUE(driver.openHeadless());
        Color4B* colors = driver_palette_create(16);
        for (int i = 0; i < 16; ++i) colors[i] = paletteColor(i);
        driver.lockPalette();
        driver.addPalette(colors);
        driver.unlockPalette();
        driver.handOverArray();  // the first array to record into
    }
    void TearDown() override {
        driver.closeHeadless();
        driver.lockPalette();
        driver.clearPalette();
        driver.unlockPalette();
    }

    // Ends the script frame and makes its array the render side's current.
    void handOver() {
        driver.handOverArray();
        ASSERT_TRUE(driver.swapArrays());
    }

    // Executes the current array as a render frame does, at factor t.
    void render(double t = 1.0) {
        driver.processRenderableRequest();
        if (driver.autoClear()) driver.prepareSurfaces();
        driver.executeCommands(t);
    }

    std::vector<std::uint8_t> readBack() { return canvas_read_back(driver, WIDTH, HEIGHT); }

    static Color4B at(const std::vector<std::uint8_t>& rgba, int x, int y) {
        const std::uint8_t* p = &rgba[((size_t)y * WIDTH + x) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    }
};

inline bool operator==(const Color4B& a, const Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "(" << (int)c.r << ", " << (int)c.g << ", " << (int)c.b << ", " << (int)c.a << ")";
}
