// What plugins draw and ask the driver with at once: the binding of the
// control held, a binding window's capture, and a binding's name (as
// tables over the parts that read no device), the touch copy, and the
// drawing functions on a windowless driver's batch surface, read back pixel
// for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver_sdl.h"
#include "driver_sdl_native.h"

namespace {

TEST(DriverNativeButtons, Names) {
    // Kind 2 is the keyboard: a positive code is a scancode and a negative one a negated SDL
    // modifier mask, so KMOD_LCTRL, 0x40, becomes -64. Kind 1 is a joystick: codes from 0 are
    // buttons, and -1 to -4 are the hat's left, right, up and down. Without a joystick name the
    // zero-based index is printed instead. Other kinds are "None".
    struct Case {
        DriverButton button;
        const char* joystickName;
        const char* name;
    };
    const Case cases[] = {
        {{2, 0, -64}, nullptr, "LCtrl"},       {{2, 0, -128}, nullptr, "RCtrl"},
        {{2, 0, -1}, nullptr, "LShift"},       {{2, 0, -2}, nullptr, "RShift"},
        {{2, 0, -256}, nullptr, "LAlt"},       {{2, 0, -512}, nullptr, "RAlt"},
        {{2, 0, -1024}, nullptr, "LGUI"},      {{2, 0, -2048}, nullptr, "RGUI"},
        {{2, 0, SDL_SCANCODE_A}, nullptr, "A"}, {{2, 0, SDL_SCANCODE_RETURN}, nullptr, "Return"},
        {{1, 0, 3}, "X", "[3]/X"},             {{1, 1, -1}, nullptr, "Left/Joystick1"},
        {{1, 2, -2}, nullptr, "Right/Joystick2"}, {{1, 0, -3}, "Pad", "Up/Pad"},
        {{1, 0, -4}, "Pad", "Down/Pad"},       {{0, 0, 0}, nullptr, "None"},
        {{7, 0, 5}, nullptr, "None"},
    };
    for (const Case& c : cases) EXPECT_EQ(driver_sdl_button_name(c.button, c.joystickName), c.name);
}

TEST(DriverNativeButtons, NameIntoTheBuffer) {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    DriverButton ctrl{2, 0, -64};
    char buffer[8];
    // The filler shows where writing stops. A size of 4 leaves room for three characters and the
    // terminator, so "LCtrl" is cut to "LCt" and the byte at index 4 stays as it was.
    memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(driver_sdl_get_button_name(&driver, &ctrl, buffer, 4));
    EXPECT_STREQ(buffer, "LCt");
    EXPECT_EQ(buffer[4], '#');
    // The driver has no joystick 1, so the name says its index.
    DriverButton left{1, 1, -1};
    char name[32];
    EXPECT_TRUE(driver_sdl_get_button_name(&driver, &left, name, sizeof name));
    EXPECT_STREQ(name, "Left/Joystick1");
    EXPECT_FALSE(driver_sdl_get_button_name(&driver, nullptr, name, sizeof name));
    // Having no room for the name is not a failure: a null buffer or a size of 0 writes nothing
    // and still answers true. Only the null binding answers false.
    EXPECT_TRUE(driver_sdl_get_button_name(&driver, &ctrl, nullptr, 0));
    EXPECT_TRUE(driver_sdl_get_button_name(&driver, &ctrl, buffer, 0));
    EXPECT_EQ(buffer[4], '#');
}

TEST(DriverNativeButtons, HeldControl) {
    std::vector<unsigned char> keys(SDL_NUM_SCANCODES, 0);
    const unsigned char idle[4] = {0, 0, 0, 0};
    const unsigned char second[4] = {0, 0, 1, 1};
    struct Case {
        const char* what;
        int modifiers;
        std::vector<int> held;
        std::vector<DriverJoystickState> joysticks;
        bool found;
        DriverButton binding;
    };
    // Modifiers come first, in a fixed order in which right Ctrl beats right Shift, then the
    // lowest held scancode, then the joysticks in turn. Within one joystick the hat comes before
    // the buttons and left before up, so SDL_HAT_LEFTUP gives -1 even though button 2 is down as
    // well.
    const Case cases[] = {
        {"left Ctrl with A", KMOD_LCTRL, {SDL_SCANCODE_A}, {}, true, {2, 0, -64}},
        {"modifiers in their order", KMOD_RSHIFT | KMOD_RCTRL, {}, {}, true, {2, 0, -128}},
        {"the lowest key", 0, {SDL_SCANCODE_B, SDL_SCANCODE_A}, {}, true, {2, 0, SDL_SCANCODE_A}},
        {"a key before a joystick", 0, {SDL_SCANCODE_Z}, {{SDL_HAT_LEFT, idle, 4}}, true, {2, 0, SDL_SCANCODE_Z}},
        {"left before up", 0, {}, {{SDL_HAT_LEFTUP, second, 4}}, true, {1, 0, -1}},
        {"the hat before a button", 0, {}, {{SDL_HAT_DOWN, second, 4}}, true, {1, 0, -4}},
        {"the lowest button of the second joystick", 0, {}, {{0, idle, 4}, {0, second, 4}}, true, {1, 1, 2}},
        {"nothing held", 0, {}, {{0, idle, 4}}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key array is shared by all rows, so the keys of the previous one have to be released
        // first.
        std::fill(keys.begin(), keys.end(), 0);
        for (int key : c.held) keys[key] = 1;
        // The odd starting value shows that the function writes its output even when nothing is
        // held: the last row expects zeros, not nines.
        DriverButton out{9, 9, 9};
        EXPECT_EQ(driver_sdl_pressed_button(c.modifiers, keys.data(), (int)keys.size(), c.joysticks.data(),
                                            (int)c.joysticks.size(), &out),
                  c.found);
        EXPECT_EQ(out.kind, c.binding.kind);
        EXPECT_EQ(out.joystick, c.binding.joystick);
        EXPECT_EQ(out.code, c.binding.code);
    }
    // Left Ctrl is held here, yet without a place to store the binding the answer is false.
    EXPECT_FALSE(driver_sdl_pressed_button(KMOD_LCTRL, keys.data(), (int)keys.size(), nullptr, 0, nullptr));
}

// A binding window's rules over the held control: Backspace, when it is
// the control taken, clears; Escape held binds nothing at all.
TEST(DriverNativeButtons, CaptureInABindingWindow) {
    const unsigned char second[4] = {0, 0, 1, 0};
    struct Case {
        const char* what;
        int modifiers;
        std::vector<int> held;
        int hat;
        bool found;
        DriverButton binding;
    };
    // SDL numbers A 4, Return 40, Escape 41 and Backspace 42. A held with Backspace is therefore
    // the control taken and gets bound, whereas Backspace clears only when it comes out first
    // itself. Escape is looked for separately, because it has to win over lower keys, modifiers
    // and the hat too.
    const Case cases[] = {
        {"Backspace clears", 0, {SDL_SCANCODE_BACKSPACE}, 0, true, {0, 0, 0}},
        {"a lower key before Backspace", 0, {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_A}, 0, true, {2, 0, SDL_SCANCODE_A}},
        {"a modifier before Backspace", KMOD_LALT, {SDL_SCANCODE_BACKSPACE}, 0, true, {2, 0, -256}},
        {"Return binds", 0, {SDL_SCANCODE_RETURN}, 0, true, {2, 0, SDL_SCANCODE_RETURN}},
        {"Escape", 0, {SDL_SCANCODE_ESCAPE}, 0, false, {7, 7, 7}},
        {"Escape with a lower key", 0, {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_A}, 0, false, {7, 7, 7}},
        {"Escape with a modifier", KMOD_LCTRL, {SDL_SCANCODE_ESCAPE}, 0, false, {7, 7, 7}},
        {"Escape with the hat", 0, {SDL_SCANCODE_ESCAPE}, SDL_HAT_UP, false, {7, 7, 7}},
        {"the joystick when no key is held", 0, {}, 0, true, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> keys(SDL_NUM_SCANCODES, 0);
        for (int key : c.held) keys[key] = 1;
        DriverInputSnapshot held;
        held.modifiers = c.modifiers;
        // The snapshot only points at the key array, so keys has to live until the capture is
        // done.
        held.keys = keys.data();
        held.keyCount = (int)keys.size();
        // Button 2 of this joystick is down in every row, so the Escape rows also show that no
        // joystick button slips through.
        held.joysticks.push_back(DriverJoystickState{c.hat, second, 4});
        // Unlike the plain search for a held control, a refused capture leaves the output alone,
        // so the Escape rows expect the sevens back.
        DriverButton out{7, 7, 7};
        EXPECT_EQ(driver_sdl_capture_binding(held, &out), c.found);
        EXPECT_EQ(out.kind, c.binding.kind);
        EXPECT_EQ(out.joystick, c.binding.joystick);
        EXPECT_EQ(out.code, c.binding.code);
    }
}

TEST(DriverNativeTouches, CopyPastTheSnapshot) {
    const std::vector<DriverTouch> one = {{12, 34, {true, false, false}}};
    DriverTouch out[4];
    // The answer tells whether a copied touch is pressed, not whether any were copied. Slots past
    // the snapshot are filled with -1, -1 and no flags, so the caller can read all four.
    EXPECT_TRUE(driver_sdl_copy_touches(one, out, 4));
    EXPECT_EQ(out[0].x, 12);
    EXPECT_EQ(out[0].y, 34);
    EXPECT_TRUE(out[0].flags[0]);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(out[i].x, -1);
        EXPECT_EQ(out[i].y, -1);
        EXPECT_FALSE(out[i].flags[0] || out[i].flags[1] || out[i].flags[2]);
    }
    const std::vector<DriverTouch> up = {{5, 6, {false, false, false}}};
    EXPECT_FALSE(driver_sdl_copy_touches(up, out, 1));
    // The touch is pressed, but with room for none it is not copied and doesn't count.
    EXPECT_FALSE(driver_sdl_copy_touches(one, out, 0));
}

// Draws on batch 0 of a windowless driver, read back as ARGB words.
struct NativeDrawing : ::testing::Test {
    static constexpr int WIDTH = 160, HEIGHT = 128;
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    // All four channels are nonzero and differ, so swapped channels would change the word read
    // back.
    const Color4B ink{200, 100, 50, 255};

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a
        // renderer.
        ASSERT_TRUE(driver.openHeadless());
        // The batch has to be selected before the clear, which acts on the current render target.
        // Clearing to transparent zero makes every nonzero word afterwards a drawn pixel.
        driver_sdl_select_surface(&driver, DRIVER_BATCH_0);
        SDL_SetRenderDrawColor(driver.renderer(), 0, 0, 0, 0);
        SDL_RenderClear(driver.renderer());
    }
    void TearDown() override {
        // The target is released while the renderer still exists; closeHeadless comes after that.
        SDL_SetRenderTarget(driver.renderer(), nullptr);
        driver.closeHeadless();
    }

    std::vector<std::uint32_t> pixels() {
        std::vector<std::uint32_t> out((size_t)WIDTH * HEIGHT);
        // A null rectangle reads the whole current target, so this works only while the batch is
        // still selected. The pitch is in bytes: 160 pixels of 4 bytes each.
        SDL_RenderReadPixels(driver.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), WIDTH * 4);
        return out;
    }
    std::uint32_t at(const std::vector<std::uint32_t>& p, int x, int y) { return p[(size_t)y * WIDTH + x]; }
    // A pixel counts as soon as any channel is set, alpha included, so opaque black would count
    // too.
    static int lit(const std::vector<std::uint32_t>& p) {
        int n = 0;
        for (std::uint32_t v : p) n += v != 0;
        return n;
    }
    // What one drawing call leaves, on a cleared surface.
    template <typename Draw>
    std::vector<std::uint32_t> drawn(Draw draw, int expected = 0) {
        // Drawing functions may leave their own colour in the renderer, so it is set back before
        // each clear. SDL_RenderClear ignores the clip rectangle, so nothing from an earlier call
        // survives outside a clip.
        SDL_SetRenderDrawColor(driver.renderer(), 0, 0, 0, 0);
        SDL_RenderClear(driver.renderer());
        EXPECT_EQ(draw(), expected);
        return pixels();
    }
};

TEST_F(NativeDrawing, LineWidths) {
    Vec2F a{10, 10}, b{100, 60};
    auto line = [&](int width) { return drawn([&] { return driver_sdl_copy_line(&driver, &a, &b, width, &ink); }); };
    std::vector<std::uint32_t> thin = line(1);
    // The line spans 91 columns, so even a thin one lights more than 80 pixels.
    EXPECT_GT(lit(thin), 80);
    // A width is taken mod 256: 257 is a thick line of width 1.
    EXPECT_EQ(line(257), thin);
    EXPECT_GT(lit(line(5)), 3 * lit(thin));
    // Width 0 is refused with -1 before anything is drawn.
    EXPECT_EQ(lit(drawn([&] { return driver_sdl_copy_line(&driver, &a, &b, 0, &ink); }, -1)), 0);
}

TEST_F(NativeDrawing, ArcFromZeroToAQuarterTurn) {
    // With radius 30 the circle's extremes are (110, 64) right, (80, 94) bottom, (50, 64) left and
    // (80, 34) top. The first check sits four rows below the right end, just inside the quarter
    // that is drawn.
    Vec2F centre{80, 64};
    std::vector<std::uint32_t> p =
        drawn([&] { return driver_sdl_copy_arc(&driver, &centre, 30, 0, (float)M_PI / 2, false, true, &ink); });
    // Angles run clockwise on screen from the right: the arc goes from the
    // right to the bottom.
    EXPECT_NE(at(p, 110, 68), 0u);
    EXPECT_NE(at(p, 80, 94), 0u);
    EXPECT_EQ(at(p, 50, 64), 0u);
    EXPECT_EQ(at(p, 80, 34), 0u);
    EXPECT_EQ(at(p, 80, 64), 0u) << "without pie, fill draws no sector";
}

TEST_F(NativeDrawing, PolygonsOfAtMostEightPoints) {
    // The points lie evenly on a circle of radius 40. All nine are refused with -1 and leave the
    // surface empty, while the first eight are accepted.
    Vec2F points[9];
    for (int i = 0; i < 9; ++i)
        points[i] = Vec2F{80 + 40 * std::cos(i * 2 * (float)M_PI / 9), 64 + 40 * std::sin(i * 2 * (float)M_PI / 9)};
    EXPECT_EQ(lit(drawn([&] { return driver_sdl_copy_polygon(&driver, points, 9, true, &ink); }, -1)), 0);
    // The outline of these eight points is only about 243 pixels long, so more than 1000 lit
    // pixels means the inside was filled.
    EXPECT_GT(lit(drawn([&] { return driver_sdl_copy_polygon(&driver, points, 8, true, &ink); })), 1000);
    EXPECT_EQ(lit(drawn([&] { return driver_sdl_copy_bezier(&driver, points, 9, 10, &ink); }, -1)), 0);
}

// A null colour is the driver's current colour.
TEST_F(NativeDrawing, NullColourIsTheCurrentColour) {
    Vec2F point{20, 30};
    // The first plot names its colour, the second relies on usingColor; the two whole surfaces
    // have to match, not just the one point.
    std::vector<std::uint32_t> given = drawn([&] { return driver_sdl_copy_plot(&driver, &point, &ink); });
    driver.usingColor(ink);
    EXPECT_EQ(drawn([&] { return driver_sdl_copy_plot(&driver, &point, nullptr); }), given);
    EXPECT_NE(at(given, 20, 30), 0u);
    EXPECT_EQ(lit(given), 1);
}

TEST_F(NativeDrawing, ClipBoundsDrawing) {
    // The fraction is dropped, not rounded, so 10.9 comes back as 10. The last two values are a
    // width and a height, which leaves 30 * 40 = 1200 pixels open to drawing.
    Vec4F clip{10.9f, 20, 30, 40};
    driver_sdl_set_clip(&driver, &clip);
    Vec4F read{};
    driver_sdl_get_clip(&driver, &read);
    EXPECT_EQ(read.x, 10);
    EXPECT_EQ(read.y, 20);
    EXPECT_EQ(read.z, 30);
    EXPECT_EQ(read.w, 40);
    // Both corners belong to the rectangle, hence the - 1: from 0 to 159 and from 0 to 127 it
    // covers the whole surface.
    Vec4F box{0, 0, WIDTH - 1, HEIGHT - 1};
    EXPECT_EQ(lit(drawn([&] { return driver_sdl_copy_rectangle(&driver, &box, nullptr, true, &ink); })), 30 * 40);
    // A null clip removes the limit, and the same rectangle now lights all 160 * 128 = 20480
    // pixels.
    driver_sdl_set_clip(&driver, nullptr);
    EXPECT_EQ(lit(drawn([&] { return driver_sdl_copy_rectangle(&driver, &box, nullptr, true, &ink); })),
              WIDTH * HEIGHT);
}

TEST_F(NativeDrawing, BlendModeRoundTrip) {
    // Source times one plus destination times zero, for colour and alpha alike, simply replaces
    // the destination. The composed mode is only checked for being valid; it is not set on the
    // renderer.
    DriverRendererBlendModes custom =
        driver_sdl_compose_blend_modes(DRIVER_BLEND_FACTOR_ONE, DRIVER_BLEND_FACTOR_ZERO, DRIVER_BLEND_OPERATION_ADD,
                                       DRIVER_BLEND_FACTOR_ONE, DRIVER_BLEND_FACTOR_ZERO, DRIVER_BLEND_OPERATION_ADD);
    EXPECT_NE(custom, DRIVER_BLEND_MODE_INVALID);
    EXPECT_EQ(driver_sdl_set_renderer_blend_mode(&driver, DRIVER_BLEND_MODE_ADD), 0);
    // Starting from the invalid mode makes sure that the getter really writes its result.
    DriverRendererBlendModes mode = DRIVER_BLEND_MODE_INVALID;
    EXPECT_EQ(driver_sdl_get_renderer_blend_mode(&driver, &mode), 0);
    EXPECT_EQ(mode, DRIVER_BLEND_MODE_ADD);
}

TEST_F(NativeDrawing, PicturesThatAreNotThere) {
    EXPECT_EQ(driver_sdl_copy_surface(&driver, nullptr, nullptr, nullptr, 0, nullptr, false, false), -1);
    EXPECT_EQ(driver_sdl_copy_renderable(&driver, 12345, nullptr, nullptr, 0, nullptr, false, false), -1);
    // A lookup that fails must not touch the output, so the size keeps the 7 it started with.
    Vec2F size{7, 7};
    EXPECT_FALSE(driver_sdl_get_renderable_size(&driver, 12345, &size));
    EXPECT_EQ(size.x, 7);
}

// A surface's first copy makes its texture from its pixels, then draws it
// flipped into the destination.
TEST_F(NativeDrawing, SurfaceCopiedFlipped) {
    // The rows are red, green and blue, white. Flipped horizontally they become green, red and
    // white, blue, which is why green is expected at (40, 50) and white below it.
    std::uint32_t quad[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    DriverSurface surface;
    // SDL borrows quad's memory, with 2 * 4 = 8 bytes a row, so the array has to outlive the
    // surface.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(quad, 2, 2, 32, 8, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(pixels, nullptr);
    surface.width = surface.height = 2;
    surface.pixels = pixels;
    Vec4F destination{40, 50, 2, 2};
    std::vector<std::uint32_t> p = drawn([&] {
        return driver_sdl_copy_surface(&driver, &surface, nullptr, &destination, 0, nullptr, true, false);
    });
    EXPECT_NE(surface.texture, nullptr);
    EXPECT_EQ(at(p, 40, 50), 0xFF00FF00u);
    EXPECT_EQ(at(p, 41, 50), 0xFFFF0000u);
    EXPECT_EQ(at(p, 40, 51), 0xFFFFFFFFu);
    EXPECT_EQ(lit(p), 4);
    // The surface was put together by hand and no driver list holds it, so the test releases both
    // parts. The texture has to go before TearDown closes the renderer it belongs to.
    SDL_DestroyTexture(surface.texture);
    SDL_FreeSurface(pixels);
}

}  // namespace
