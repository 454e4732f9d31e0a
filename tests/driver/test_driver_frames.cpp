// The two frames around the hand-over: the script side's sync (pacing,
// statistics, hand-over) and the render side's update (the swap to the due
// array and the interpolation factor), on a windowless driver whose canvas
// is read back as the window gets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "canvas_fixture.h"
#include "lmp_interpreter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long long NS = 1000000000ull;
const Color4B WHITE{255, 255, 255, 255};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct FramesTest : CanvasFixture {
    void SetUp() override {
        CanvasFixture::SetUp();
        driver.posted(true);  // a render side takes the handed-over arrays
    }

    // A render frame at the given time: swap, then execute.
    void renderAt(unsigned long long now) {
        DriverInputTypes types = DRIVER_INPUT_NONE;
        driver.update(now, 0.0, types);
    }

    // One square of id 1 at x: the same shape in every frame, so the render
    // side blends it between frames.
    void square(float x) {
        Color4B color = WHITE;
        ASSERT_TRUE(driver.rect(1, x, 10, x + 3, 13, true, &color));
    }

    // Where the square was drawn: its left edge, -1 when it is not there.
    int squareAt() {
        std::vector<std::uint8_t> rgba = readBack();
        for (int x = 0; x < WIDTH; ++x)
            if (at(rgba, x, 11) == WHITE) return x;
        return -1;
    }
};

TEST_F(FramesTest, FpsSetsBothIntervals) {
    struct Case {
        float driverFps, interpreterFps;
        double render, script;
    } cases[] = {
        {0.5f, 10, 1.0, 1.0},        {60, 120, 1 / 60.0, 1 / 60.0}, {60, 0, 1 / 60.0, 1.0},
        {60, 30, 1 / 60.0, 1 / 30.0}, {NAN, 30, 1.0, 1.0},           {30, NAN, 1 / 30.0, 1.0},
    };
    for (const Case& c : cases) {
        driver.fps(c.driverFps, c.interpreterFps);
        EXPECT_DOUBLE_EQ(driver.expectedInterval(), c.render) << c.driverFps << ", " << c.interpreterFps;
        EXPECT_DOUBLE_EQ(driver.scriptInterval(), c.script) << c.driverFps << ", " << c.interpreterFps;
    }
}

// The interval is half a second, so that a loaded machine's delays stay
// far apart from a sleep the pacing should or should not take.
TEST_F(FramesTest, SyncSleepsOutTheRestOfTheScriptInterval) {
    driver.fps(2, 2);
    driver.clear();
    Clock::time_point start = Clock::now();
    EXPECT_GE(driver.sync(nullptr), 0.498) << "the first frame after clear sleeps a whole interval";
    EXPECT_GE(seconds_since(start), 0.498);
    sleep_ms(200);
    EXPECT_GE(driver.sync(nullptr), 0.498) << "a short frame sleeps the rest";
    sleep_ms(600);
    start = Clock::now();
    EXPECT_GE(driver.sync(nullptr), 0.6) << "a long frame answers its whole length";
    EXPECT_LT(seconds_since(start), 0.25) << "and does not sleep";
    driver.resume();
    start = Clock::now();
    driver.sync(nullptr);
    EXPECT_GE(seconds_since(start), 0.498) << "after resume the pacing starts afresh";
}

// An array that recorded nothing is dated when it is handed over, so the
// next array waits its interval behind it instead of being swapped in at
// once behind an array that looks infinitely old.
TEST_F(FramesTest, AnEmptyFrameIsDatedAtItsHandOver) {
    driver.fps(10, 10);
    unsigned long long before = lmp_timestamp();
    handOver();  // the first recording array went over empty
    unsigned long long dated = driver.currentArray().timestamp;
    EXPECT_GE(dated, before);
    EXPECT_LE(dated, lmp_timestamp());
    square(40);
    driver.sync(nullptr);
    EXPECT_EQ(driver.cmdCount(), 1);
    renderAt(dated + NS / 20);
    EXPECT_EQ(squareAt(), -1) << "the empty array is not yet an interval old";
    renderAt(dated + NS / 5);
    EXPECT_EQ(squareAt(), 40);
}

// Three arrays handed over five milliseconds apart with an interval of one
// millisecond: a frame half a millisecond after the third swaps through all
// three, keeps the second as the previous one and blends it into the third
// halfway; later frames with nothing new draw the third as it is.
TEST_F(FramesTest, ALateRenderFrameSkipsToTheNewestArray) {
    struct Case {
        const char* interpolator;
        int halfway;
    } cases[] = {{"linear", 40}, {"nil", 50}};
    driver.fps(1000, 1000);
    for (const Case& c : cases) {
        driver.setRendererInterpolator(c.interpolator);
        unsigned long long newest = 0;
        for (float x : {10.0f, 30.0f, 50.0f}) {
            sleep_ms(5);
            square(x);
            newest = lmp_timestamp();
            driver.handOverArray();
        }
        renderAt(newest + NS / 2000);
        EXPECT_EQ(squareAt(), c.halfway) << c.interpolator;
        renderAt(newest + NS);
        EXPECT_EQ(squareAt(), 50) << c.interpolator << ": the script side stalled";
        driver.clear();
        driver.handOverArray();
    }
}

// The window skips composing a frame whose canvas cannot differ from the
// one before: only a new array, a blend on its way or drawing over what
// was drawn (no auto clear) changes it.
TEST_F(FramesTest, TheCanvasChangesOnlyWithANewArrayABlendOrNoClear) {
    struct Case {
        const char* interpolator;
        bool autoClear;
        double after;  // the second frame, in script intervals after the array
        bool changed;
    } cases[] = {
        {"nil", true, 0.75, false},
        {"linear", true, 0.75, true},  // still blending toward the newest array
        {"linear", true, 3.0, false},
        {"nil", false, 3.0, true},
    };
    driver.fps(100, 100);
    for (const Case& c : cases) {
        driver.setRendererInterpolator(c.interpolator);
        driver.autoClear(c.autoClear);
        square(10);
        driver.handOverArray();
        sleep_ms(15);
        square(20);
        unsigned long long dated = lmp_timestamp();
        driver.handOverArray();
        renderAt(dated + NS / 200);
        EXPECT_TRUE(driver.canvasChanged()) << c.interpolator << ": a new array";
        renderAt(dated + (unsigned long long)(c.after * NS / 100));
        EXPECT_EQ(driver.canvasChanged(), c.changed) << c.interpolator << " after " << c.after;
        driver.clear();
        driver.handOverArray();
    }
}

// A still game records a new array every script frame; one that draws
// what the array before drew leaves the canvas as it was, and the canvas
// read back is then indeed the same. Each case draws three frames: the
// first, then the second twice.
TEST_F(FramesTest, AnArrayDrawingAsTheOneBeforeLeavesTheCanvasUnchanged) {
    Color4B red{228, 59, 68, 255};
    const Color4B clear = driver.clearColor();
    struct Case {
        const char* name;
        std::function<void(int frame)> draw;
        bool changed[2];  // the second frame, the third
    } cases[] = {
        {"the same squares", [&](int) { square(10), square(20); }, {false, false}},
        {"a square moved", [&](int f) { square(10), square(20 + f); }, {true, false}},
        {"one square more", [&](int f) { square(10), f ? square(20) : void(); }, {true, false}},
        {"the same text, kept anew", [&](int) { driver.text(2, 30, 40, "SCORE 10", nullptr); }, {false, false}},
        {"another text", [&](int f) { driver.text(2, 30, 40, f ? "SCORE 11" : "SCORE 10", nullptr); }, {true, false}},
        {"a picture with its sizes unset",
         [&](int) { driver.renderable(3, 7, 0, NAN, NAN, NAN, NAN, 5, 5, NAN, NAN, nullptr, false, false); },
         {false, false}},
        {"a text in the colour the frame before left",
         [&](int) { driver.text(2, 30, 40, "SCORE", nullptr), driver.col(4, &red); },
         {true, false}},
        {"another clear colour", [&](int f) { square(10), driver.clearColor(f ? red : WHITE); }, {true, false}},
        {"a plugin's command", [&](int) { driver.ext(5, CmdExtension{}); }, {true, true}},
    };
    driver.fps(100, 100);
    driver.setRendererInterpolator("nil");
    for (const Case& c : cases) {
        driver.usingColor(WHITE);
        std::vector<std::uint8_t> before;
        for (int frame = 0; frame < 3; ++frame) {
            c.draw(std::min(frame, 1));
            driver.handOverArray();
            renderAt(lmp_timestamp() + NS);
            std::vector<std::uint8_t> drawn = readBack();
            if (frame > 0) {
                EXPECT_EQ(driver.canvasChanged(), c.changed[frame - 1]) << c.name << ", frame " << frame;
                if (!driver.canvasChanged()) {
                    EXPECT_EQ(drawn, before) << c.name << ", frame " << frame;
                }
            }
            before = drawn;
        }
        driver.clearColor(clear);
        driver.clear();
        driver.handOverArray();
    }
}

TEST_F(FramesTest, ClearForgetsTheFramesAndTheStatistics) {
    square(10);
    square(20);
    square(30);
    driver.sync(nullptr);
    EXPECT_EQ(driver.cmdCount(), 3);
    driver.fpsInterp(0.3, 0.6);
    driver.fpsInterp(0.3, 0.6);
    double load = 0;
    ASSERT_GT(driver.fpsInterp(&load), 0.0);
    driver.clear();
    EXPECT_EQ(driver.cmdCount(), 0);
    EXPECT_EQ(driver.fpsInterp(nullptr), 0.0);
    EXPECT_EQ(driver.fpsInterp(&load), 0.0);
    EXPECT_EQ(load, 0.0);
    Color4B color = WHITE;
    EXPECT_FALSE(driver.rect(1, 0, 0, 1, 1, true, &color)) << "no array to record into before the next sync";
    driver.sync(nullptr);
    EXPECT_TRUE(driver.rect(1, 0, 0, 1, 1, true, &color));
    driver.sync(nullptr);
    EXPECT_EQ(driver.cmdCount(), 1);
    driver.sync(nullptr);
    EXPECT_EQ(driver.cmdCount(), 0) << "a frame that recorded nothing hands over an empty array";
}

TEST_F(FramesTest, StatisticsPublishOnceASecondHasGathered) {
    double load = -1;
    driver.fpsInterp(0.25, 0.5);
    driver.fpsInterp(0.25, 0.5);
    EXPECT_EQ(driver.fpsInterp(&load), 0.0) << "one second exactly is not yet over";
    driver.fpsInterp(0.25, 0.5);
    EXPECT_DOUBLE_EQ(driver.fpsInterp(&load), 2.0);
    EXPECT_DOUBLE_EQ(load, 50.0);
    DriverInputTypes types = DRIVER_INPUT_NONE;
    for (int i = 0; i < 3; ++i) driver.update(lmp_timestamp(), 0.4, types);
    EXPECT_DOUBLE_EQ(driver.fpsDriver(), 3 / 1.2);
}

}  // namespace
