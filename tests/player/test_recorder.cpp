// The frame recorder over the SDL driver without a window: which frames of
// a scheduled run it captures, what pauses, delays and a refusing GUI do,
// and the shelf that keeps the pictures and shows each as a surface.
#include <gtest/gtest.h>

#include <memory>

#include "driver_sdl.h"
#include "image.h"
#include "lib_recorder.h"
#include "stub_gui.h"

namespace {

// Keeps what the recorder hands over, noting the frame of each capture.
struct Shelf : StubGui {
    bool allow = true;
    int frame = 0;
    std::vector<int> capturedAt;
    Screenshots shots;

    bool allowScreenshot(Driver*) override { return allow; }
    void appendScreenshot(Driver*, Image* image) override {
        capturedAt.push_back(frame);
        shots.append(image);
    }
};

unsigned long long fake_now = 0;
unsigned long long fake_clock() { return fake_now; }

struct RecorderTest : testing::Test {
    std::unique_ptr<DriverSdl> driver;
    Shelf gui;
    RecorderImpl recorder{fake_clock};

    void SetUp() override {
        lmp_init();
        driver = std::make_unique<DriverSdl>(false, nullptr, nullptr, nullptr);
        ASSERT_TRUE(driver->openHeadless());
        fake_now = 1000;
    }
    void TearDown() override {
        gui.shots.clear(driver.get());
        driver->closeHeadless();
        driver.reset();
        lmp_dispose();
    }
    // Frames one after another, a 60th of a second apart.
    void frames(int count, bool paused = false) {
        for (int i = 0; i < count; ++i) {
            ++gui.frame;
            recorder.render(driver.get(), &gui, driver->getSurface(0), (std::size_t)driver->surfaceCount(), paused);
            fake_now += 16666667;
        }
    }
};

struct RunCase {
    unsigned scheduled;
    std::vector<int> capturedAt;
};

TEST_F(RecorderTest, ARunCapturesItsFirstFrameAndEveryFifthAfter) {
    const RunCase cases[] = {
        {1, {1}},
        {5, {5}},
        {6, {1, 6}},
        {11, {1, 6, 11}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.scheduled);
        gui.shots.clear(driver.get());
        gui.capturedAt.clear();
        gui.frame = 0;
        recorder.schedule(c.scheduled);
        frames((int)c.scheduled + 3);
        EXPECT_EQ(gui.capturedAt, c.capturedAt);
        EXPECT_EQ(recorder.schedule(), 0u);
        ASSERT_EQ(gui.shots.count(), c.capturedAt.size());
        Image* first = gui.shots.get(driver.get(), 0, nullptr);
        EXPECT_EQ(first->width(), driver->getSurface(0)->width);
        EXPECT_EQ(first->height(), driver->getSurface(0)->height);
    }
}

TEST_F(RecorderTest, PausedFramesWaitAndARefusingGuiStillCountsDown) {
    recorder.schedule(3);
    frames(4, true);
    EXPECT_EQ(recorder.schedule(), 3u) << "paused frames do not count";
    EXPECT_TRUE(gui.capturedAt.empty());
    gui.allow = false;
    frames(3);
    EXPECT_EQ(recorder.schedule(), 0u);
    EXPECT_TRUE(gui.capturedAt.empty());

    gui.allow = true;
    recorder.schedule(1);
    recorder.render(driver.get(), &gui, driver->getSurface(0), 0, false);
    EXPECT_EQ(recorder.schedule(), 0u) << "no layer: the frame counts, nothing is captured";
    EXPECT_TRUE(gui.capturedAt.empty());
}

TEST_F(RecorderTest, ADelayPostponesTheFirstCapture) {
    recorder.schedule(1);
    recorder.delay(0.5);
    frames(40);
    EXPECT_EQ(gui.capturedAt, std::vector<int>{31}) << "half a second at 60 frames a second, after the first";
    EXPECT_EQ(recorder.delay(), 0.0);
}

TEST_F(RecorderTest, TheProcessorIsKeptButNeverCalled) {
    int calls = 0;
    recorder.processor([&](Driver*, Gui*, void*) { return ++calls > 0; });
    recorder.schedule(1);
    frames(2);
    EXPECT_EQ(calls, 0);
    RecorderProcessor kept = recorder.processor();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept(nullptr, nullptr, nullptr));
    EXPECT_EQ(calls, 1);
}

TEST_F(RecorderTest, TheShelfShowsAPictureOnceAskedAndOnlyInRange) {
    recorder.schedule(1);
    frames(1);
    ASSERT_EQ(gui.shots.count(), 1u);
    DriverSurface* surface = reinterpret_cast<DriverSurface*>(1);
    EXPECT_EQ(gui.shots.get(driver.get(), 1, &surface), nullptr);
    EXPECT_EQ(surface, nullptr) << "out of range: no surface either";
    Image* image = gui.shots.get(driver.get(), 0, &surface);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, image->width());
    EXPECT_EQ(surface->height, image->height());
    DriverSurface* again = nullptr;
    EXPECT_EQ(gui.shots.get(driver.get(), 0, &again), image);
    EXPECT_EQ(again, surface) << "the surface is made once";
}

}  // namespace
