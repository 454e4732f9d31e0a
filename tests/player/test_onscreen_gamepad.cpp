// The on-screen gamepad's layout, its hit test and what it gives the
// driver, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "onscreen_gamepad.h"
#include "player.h"
#include "quiet_driver.h"

using namespace player::play;

namespace {

// Writes down the on-screen pad states it is given and checks that each
// is given under the gamepad lock.
class PadDriver : public QuietDriver {
public:
    // One entry per call: six flags, a blank and the count. The cases below show left first, down
    // fourth, A fifth and B last.
    std::vector<std::string> given;
    int locks = 0;

    void lockGamepad() override { ++locks; }
    void unlockGamepad() override { --locks; }
    // The lock depth must be exactly 1 here. A call without the lock, or under a nested one, gets
    // a suffix that makes the comparison with the expected string fail.
    void onscreenGamepad(const bool* buttons, int touches) override {
        std::string flags;
        for (int i = 0; i < GAMEPAD_BUTTON_COUNT; ++i) flags += buttons[i] ? '1' : '0';
        given.push_back(flags + " " + std::to_string(touches) + (locks == 1 ? "" : " unlocked"));
    }
};

// The content area of the sample game's window, at the origin without a
// title bar.
GamepadArea window_area(float width = 640, float height = 512) {
    GamepadArea area;
    area.content = ImVec2(width, height);
    return area;
}

void expect_at(const ImVec2& actual, float x, float y, const char* what) {
    EXPECT_NEAR(actual.x, x, 1e-3) << what;
    EXPECT_NEAR(actual.y, y, 1e-3) << what;
}

}  // namespace

TEST(OnscreenGamepad, LaysOutThePadBottomLeftAndTheButtonsBottomRight) {
    PlayerSettings settings;
    GamepadLayout layout;
    ASSERT_TRUE(gamepadLayout(settings, window_area(), &layout));
    EXPECT_FLOAT_EQ(layout.padRadius, 60);
    EXPECT_FLOAT_EQ(layout.buttonRadius, 30);
    // The pad's left edge, 101.6 - 60, and the right button's distance from the right side, 640 -
    // 568.4 - 30, are both 41.6. The pad and the lower button share a bottom edge: 405.08 + 60 =
    // 435.08 + 30 = 465.08. The upper button lies 60, two button radii, to the right of the lower
    // one and 60 above it.
    expect_at(layout.pad, 101.6f, 405.08f, "pad");
    expect_at(layout.a, 568.4f, 375.08f, "A");
    expect_at(layout.b, 508.4f, 435.08f, "B");

    settings.onscreenGamepadSwapAB = true;
    ASSERT_TRUE(gamepadLayout(settings, window_area(), &layout));
    expect_at(layout.a, 508.4f, 435.08f, "A swapped");
    expect_at(layout.b, 568.4f, 375.08f, "B swapped");
    expect_at(layout.pad, 101.6f, 405.08f, "the pad stays");
}

TEST(OnscreenGamepad, WindowPositionTitleAndScaleMoveTheLayout) {
    PlayerSettings settings;
    settings.onscreenGamepadScale = 0.5f;
    settings.onscreenGamepadPaddingX = 0;
    settings.onscreenGamepadPaddingY = 0;
    GamepadArea area = window_area(300, 200);
    area.windowPos = ImVec2(10, 20);
    area.titleHeight = 19;
    GamepadLayout layout;
    ASSERT_TRUE(gamepadLayout(settings, area, &layout));
    // bottom = 20 + 19 + 200; R = 30, r = 15.
    expect_at(layout.pad, 40, 209, "pad");
    // The right edge is 10 + 300 = 310, so A's x is 310 - 15 = 295. The lower button's y is 239 -
    // 15 = 224, and A is 30 higher at 194.
    expect_at(layout.a, 295, 194, "A");
    expect_at(layout.b, 265, 224, "B");
}

TEST(OnscreenGamepad, TooSmallAnAreaHoldsNoPad) {
    // With the default padding the width must exceed about 262.86 and the
    // height reach about 119.86.
    const struct {
        float width, height;
        bool fits;
    } cases[] = {{262, 512, false}, {264, 512, true}, {640, 119, false}, {640, 120, true}, {0, 0, false}};
    for (const auto& c : cases) {
        PlayerStates s;
        PadDriver driver;
        GamepadState state;
        EXPECT_EQ(readGamepad(&driver, s, window_area(c.width, c.height), {}, &state), c.fits)
            << c.width << " x " << c.height;
        // An area that fits gets one call even though no point is given, so the driver learns that
        // nothing is pressed. One that does not fit gets no call at all.
        EXPECT_EQ(driver.given.size(), c.fits ? 1u : 0u) << c.width << " x " << c.height;
    }
}

TEST(OnscreenGamepad, PointsPressTheButtonsTheyLieOn) {
    GamepadLayout layout;
    ASSERT_TRUE(gamepadLayout(PlayerSettings(), window_area(), &layout));
    // These positions come from the default settings. In the swapped case b is therefore still the
    // lower place, where A now lies.
    const ImVec2 pad = layout.pad, a = layout.a, b = layout.b;
    const struct {
        const char* name;
        bool swap;
        std::vector<ImVec2> points;
        const char* given;
    } cases[] = {
        {"nothing", false, {}, "000000 0"},
        {"the pad's centre lies on all four directions", false, {pad}, "111100 4"},
        {"left of the centre", false, {ImVec2(pad.x - 42, pad.y)}, "100000 1"},
        {"just outside the right target", false, {ImVec2(pad.x + 84.1f, pad.y)}, "000000 0"},
        {"below", false, {ImVec2(pad.x, pad.y + 60)}, "000100 1"},
        {"A within 1.25 of its radius", false, {ImVec2(a.x + 37, a.y)}, "000010 1"},
        {"two fingers on A and B", false, {a, b}, "000011 2"},
        {"two fingers on one button count once", false, {b, ImVec2(b.x + 1, b.y)}, "000001 1"},
        {"swapped, the lower button is A", true, {b}, "000010 1"},
    };
    for (const auto& c : cases) {
        // New states for each case, so that no press is carried over from the one before.
        PlayerStates s;
        s.settings.onscreenGamepadSwapAB = c.swap;
        PadDriver driver;
        GamepadState state;
        ASSERT_TRUE(readGamepad(&driver, s, window_area(), c.points, &state)) << c.name;
        EXPECT_EQ(driver.given, std::vector<std::string>{c.given}) << c.name;
        EXPECT_EQ(driver.locks, 0) << c.name << ": the gamepad lock is released";
    }
}

TEST(OnscreenGamepad, AModalWindowReleasesEveryButton) {
    PlayerStates s;
    s.modalCount = 1;
    PadDriver driver;
    GamepadState state;
    // The points are the centres of the pad and of A, which would press five buttons without the
    // modal window. The call still succeeds and hands over an all-released state, so that a button
    // held when the window opens does not stay down.
    ASSERT_TRUE(readGamepad(&driver, s, window_area(), {ImVec2(101.6f, 405.08f), ImVec2(568.4f, 375.08f)}, &state));
    EXPECT_EQ(driver.given, std::vector<std::string>{"000000 0"});
    EXPECT_EQ(state.count, 0);
}
