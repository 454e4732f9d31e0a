// Surfaces decoded from image files and bytes on a powered-on SDL driver,
// in a virtual display: the GL texture read back must hold the picture's
// own red, green, blue and alpha bytes, and the CPU pixels, when kept, the
// same. Run by gl_unit_test.sh, which gives it the display.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "driver_sdl.h"
#include "driver_sdl_assets.h"
#include "lib_shader.h"

namespace fs = std::filesystem;

namespace {

// 3 x 2 pixels, each channel distinct, one of them half transparent and
// one fully so: a swap of red and blue or a lost alpha shows at once.
const std::vector<unsigned char> PICTURE = {
    255, 0,  0,  255, 0,  255, 0,  255, 0,   0,   255, 128,  // first row
    10,  20, 30, 40,  50, 60,  70, 0,   200, 100, 50,  255,  // second row
};
constexpr int WIDTH = 3, HEIGHT = 2;

// Encodes WIDTH x HEIGHT RGBA pixels, so rgba must hold at least 24 bytes. PNG is lossless, so the
// tests can compare decoded bytes with PICTURE exactly. A failed encode is recorded, but the
// function still returns.
std::vector<unsigned char> png_of(const std::vector<unsigned char>& rgba) {
    unsigned char* encoded = nullptr;
    size_t size = 0;
    EXPECT_EQ(lodepng_encode32(&encoded, &size, rgba.data(), WIDTH, HEIGHT), 0u);
    // Copied before the free below, because lodepng allocates the buffer and leaves it to the
    // caller to release.
    std::vector<unsigned char> out(encoded, encoded + size);
    free(encoded);
    return out;
}

// Reads level 0 of the surface's texture back from GL as RGBA bytes. GL calls act on the context
// current in this thread, so the driver's own is made current first. The texture stays bound
// afterwards.
std::vector<unsigned char> texture_bytes(Driver& driver, const DriverSurface& surface) {
    SDL_GL_MakeCurrent(driver.window(), driver.context());
    std::vector<unsigned char> out((size_t)surface.width * surface.height * 4);
    glBindTexture(GL_TEXTURE_2D, surface.glTexture);
    // Rows must be packed without padding to fit the buffer. With an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12, and the second row would run past the 24 bytes
    // allocated.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// Gathers the CPU pixels in the same layout as texture_bytes, so both compare with PICTURE. It
// needs surface.pixels to be non-null and four bytes per pixel.
std::vector<unsigned char> cpu_bytes(const DriverSurface& surface) {
    const SDL_Surface* pixels = surface.pixels;
    std::vector<unsigned char> out;
    for (int y = 0; y < pixels->h; ++y) {
        // Rows are stepped by pitch, which may exceed w * 4; the copy below takes the w * 4 pixel
        // bytes and leaves out any padding.
        const auto* row = static_cast<const unsigned char*>(pixels->pixels) + y * pixels->pitch;
        out.insert(out.end(), row, row + pixels->w * 4);
    }
    return out;
}

class SurfaceLoad : public ::testing::Test {
protected:
    // One driver is powered on for the whole suite, since loading needs its GL context. The
    // picture goes under content and the text file beside that folder, to suit the two ways a path
    // is looked up.
    static void SetUpTestSuite() {
        driver_sdl_open();
        driver = new DriverSdl(false, nullptr, nullptr, nullptr);
        driver_sdl_power_on(driver, false);
        folder = fs::current_path();
        fs::create_directories(folder / "content");
        std::vector<unsigned char> png = png_of(PICTURE);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test opens it.
        std::ofstream(folder / "content" / "pic.png", std::ios::binary).write((const char*)png.data(), png.size());
        std::ofstream(folder / "not_a_picture.png") << "plain text";
    }
    // Undoes the setup in reverse: the driver is powered off before it is deleted, and SDL is
    // closed last.
    static void TearDownTestSuite() {
        driver_sdl_power_off(driver, false);
        delete driver;
        driver = nullptr;
        driver_sdl_close();
    }

    // Shared by the tests of the suite, so a test that loads a surface must destroy it and leave
    // the driver powered on.
    static DriverSdl* driver;
    static fs::path folder;
};

DriverSdl* SurfaceLoad::driver = nullptr;
fs::path SurfaceLoad::folder;

// The runner puts "effects.json" in the folder for the OpenGL 3.2 pipeline.
TEST_F(SurfaceLoad, RunsOnThePipelineTheFolderAsksFor) {
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(driver->effects(), nullptr);
    EXPECT_EQ(driver->effects()->fixedPipeline(), !fs::exists("effects.json"));
}

TEST_F(SurfaceLoad, FilesAndBytesFillTheTextureAndKeepThePixelsUnlessCompact) {
    std::vector<unsigned char> png = png_of(PICTURE);
    std::string absolute = (folder / "content" / "pic.png").string();
    // The compact flag sits beside the loader because the loop uses it twice: as the argument of
    // the load and to choose which checks apply afterwards.
    struct Case {
        const char* name;
        bool compact;
        std::function<bool(DriverSurface*, bool)> load;
    };
    const std::vector<Case> cases = {
        {"absolute file", false,
         [&](DriverSurface* s, bool c) {
             // With false before the compact flag the path is used as it stands; with true, as in
             // the next case, "pic.png" is found as content/pic.png.
             return driver_sdl_surface_load_from_file(driver, s, absolute.c_str(), false, c);
         }},
        // Without an interpreter's pather, "content/" is looked for in the
        // working folder.
        {"file under content", true,
         [&](DriverSurface* s, bool c) { return driver_sdl_surface_load_from_file(driver, s, "pic.png", true, c); }},
        {"bytes", false,
         [&](DriverSurface* s, bool c) {
             return driver_sdl_surface_load_from_bytes(driver, s, png.data(), (int)png.size(), c);
         }},
        {"bytes, compact", true,
         [&](DriverSurface* s, bool c) {
             return driver_sdl_surface_load_from_bytes(driver, s, png.data(), (int)png.size(), c);
         }},
    };
    for (const Case& c : cases) {
        DriverSurface surface;
        // A failed load ends the test here, as the checks below need a filled surface.
        ASSERT_TRUE(c.load(&surface, c.compact)) << c.name;
        EXPECT_EQ(surface.width, WIDTH) << c.name;
        EXPECT_EQ(surface.height, HEIGHT) << c.name;
        ASSERT_NE(surface.glTexture, 0u) << c.name;
        EXPECT_EQ(texture_bytes(*driver, surface), PICTURE) << c.name;
        // Compact loading must still fill the GL texture, checked above, but leave neither CPU
        // pixels nor an SDL texture behind.
        if (c.compact) {
            EXPECT_EQ(surface.pixels, nullptr) << c.name << ": only the GL texture stays";
            EXPECT_EQ(surface.texture, nullptr) << c.name;
        } else {
            ASSERT_NE(surface.pixels, nullptr) << c.name;
            EXPECT_NE(surface.pixels->userdata, nullptr) << c.name << ": the surface owns its pixels";
            EXPECT_EQ(cpu_bytes(surface), PICTURE) << c.name;
        }
        // Done on each turn while the driver is still powered on, since the surface holds a GL
        // texture.
        driver->destroySurface(surface);
    }
}

// A refused load must return false and also leave the surface empty, so the loop has nothing to
// destroy.
TEST_F(SurfaceLoad, WhatDoesNotDecodeMakesNothing) {
    // sizeof counts the closing zero as well, so the loader gets 11 bytes for these 10 characters.
    const unsigned char text[] = "plain text";
    std::vector<unsigned char> png = png_of(PICTURE);
    // The first half still begins with the PNG signature, so the data looks like a PNG and fails
    // for being incomplete, unlike the plain text.
    std::vector<unsigned char> cut(png.begin(), png.begin() + (long)png.size() / 2);
    struct Case {
        const char* name;
        std::function<bool(DriverSurface*)> load;
    };
    const std::vector<Case> cases = {
        {"missing file",
         [&](DriverSurface* s) { return driver_sdl_surface_load_from_file(driver, s, "none.png", true, false); }},
        {"text file",
         [&](DriverSurface* s) {
             // The name is relative to the working folder, which is where the setup wrote the text
             // file.
             return driver_sdl_surface_load_from_file(driver, s, "not_a_picture.png", false, false);
         }},
        {"null path",
         [&](DriverSurface* s) { return driver_sdl_surface_load_from_file(driver, s, nullptr, false, false); }},
        {"text bytes",
         [&](DriverSurface* s) { return driver_sdl_surface_load_from_bytes(driver, s, text, sizeof text, false); }},
        {"half a PNG",
         [&](DriverSurface* s) {
             return driver_sdl_surface_load_from_bytes(driver, s, cut.data(), (int)cut.size(), true);
         }},
        {"no bytes",
         [&](DriverSurface* s) { return driver_sdl_surface_load_from_bytes(driver, s, nullptr, 0, false); }},
    };
    for (const Case& c : cases) {
        DriverSurface surface;
        EXPECT_FALSE(c.load(&surface)) << c.name;
        EXPECT_EQ(surface.glTexture, 0u) << c.name;
        EXPECT_EQ(surface.pixels, nullptr) << c.name;
    }
}

// The bytes are a valid PNG and the suite's driver stays powered on, so the refusal has to come
// from the state of the driver passed in, which is constructed but not powered on.
TEST_F(SurfaceLoad, ADriverWithoutAGlContextMakesNothing) {
    DriverSdl off(false, nullptr, nullptr, nullptr);
    std::vector<unsigned char> png = png_of(PICTURE);
    DriverSurface surface;
    EXPECT_FALSE(driver_sdl_surface_load_from_bytes(&off, &surface, png.data(), (int)png.size(), false));
    EXPECT_EQ(surface.pixels, nullptr);
}

}  // namespace
