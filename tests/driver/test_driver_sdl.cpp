// The SDL driver without a window: the layer list and the forwarding of the
// interpreter's callbacks, the run flags, palettes and tile sets.
#include <SDL.h>
#include <gtest/gtest.h>

#include "driver_records.h"
#include "driver_sdl.h"
#include "recording_layer.h"

namespace {

struct DriverSdlTest : ::testing::Test {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    std::vector<std::string> log;
    RecordingLayer* first = new RecordingLayer(&log, "first");
    RecordingLayer* second = new RecordingLayer(&log, "second");

    void SetUp() override {
        driver.driven(first);
        driver.driven(second);
    }
    void TearDown() override { driver.clearDrivens(); }
};

Color4B* palette_of(int n) {
    Color4B* colors = driver_palette_create(n);
    for (int i = 0; i < n; ++i) colors[i] = Color4B{(Uint8)(i * 10), (Uint8)(i + 1), (Uint8)(200 - i), 255};
    return colors;
}

}  // namespace

TEST_F(DriverSdlTest, ForwardsToEveryLayerInOrder) {
    int value = 5;
    second->getAnswer = &value;
    EXPECT_EQ(driver.onGet("k"), &value) << "the first layer answering non-null wins";
    first->setAnswer = 2;
    second->setAnswer = 3;
    EXPECT_EQ(driver.onSet("k", nullptr), 5) << "setting answers the sum";
    second->inputAnswer = 9;
    char buffer[8];
    EXPECT_EQ(driver.onInput("?", buffer, 8), 9);
    EXPECT_EQ(driver.onPickFilesystem("open", "", false, nullptr), 0) << "no layer answered";
    driver.onPrint("hello");
    driver.onError(nullptr, (lm_error_e)3, "bad", nullptr, 0, 4, 5, 201, false);
    driver.onUseFont("f.ttf", 12.0f, 0, 0.0f);
    driver.waitForRunning();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "first get k", "second get k", "first set k", "second set k", "first input ?",
                       "second input ?", "first pick open", "second pick open", "first print hello",
                       "second print hello", "first error 3 bad 4:5 201", "second error 3 bad 4:5 201",
                       "first font f.ttf", "second font f.ttf", "first waitForRunning", "second waitForRunning"}));
}

TEST_F(DriverSdlTest, LayerListAndFlags) {
    EXPECT_EQ(driver.drivenCount(), 2);
    EXPECT_EQ(driver.driven(1), second);
    EXPECT_EQ(driver.driven(2), nullptr);
    EXPECT_EQ(driver.driven(-1), nullptr);
    driver.clearDrivens();
    EXPECT_EQ(driver.drivenCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first destroyed", "second destroyed"}));
    EXPECT_EQ(driver.onSet("k", nullptr), 0) << "no layers: nothing to add up";

    EXPECT_EQ(driver.canvasWidth(), 160);
    EXPECT_EQ(driver.canvasHeight(), 128);
    EXPECT_TRUE(driver.autoClear());
    EXPECT_EQ(driver.clearColor().a, 0);
    EXPECT_EQ(driver.usingColor()->r, 255);
    EXPECT_EQ(driver.getRendererInterpolator(), DRIVER_INTERPOLATOR_LINEAR);
    EXPECT_EQ(driver.getRendererDefaultBatchForShapes(), DRIVER_BATCH_4);
    driver.lock();
    EXPECT_TRUE(driver.locked());
    driver.unlock();  // no interpreter, no audio: only the flag
    EXPECT_FALSE(driver.locked());
    driver.setRendererOrderBy("map");
    driver.setRendererOrderBy("spr");
    EXPECT_EQ(driver.getRendererOrderBy(), 3u);
    driver.setRendererOrderBy("MAP");
    EXPECT_EQ(driver.getRendererOrderBy(), 3u) << "names are case-sensitive";
    driver.setRendererOrderBy("nil");
    EXPECT_EQ(driver.getRendererOrderBy(), 0u);
    EXPECT_EQ(driver.getSurface(0), nullptr);
    driver.prepareSurface(-1);  // nothing to prepare
}

TEST_F(DriverSdlTest, PalettesRepeatSixteenColours) {
    EXPECT_EQ(driver.activePalette(), nullptr);
    EXPECT_EQ(driver.getPalette(0), nullptr);
    EXPECT_EQ(driver.paletteColorCount(nullptr), 0);
    struct Case {
        int colours;
        int entry;
        int expected;  // colour index, or -1 for opaque white
    } cases[] = {{16, 17, 1}, {16, 255, 15}, {16, 0, 0}, {4, 3, 3}, {4, 4, -1}, {4, 255, -1}, {300, 255, 255}};
    for (const Case& c : cases) {
        driver.lockPalette();
        driver.clearPalette();
        Color4B* colors = palette_of(c.colours);
        driver.addPalette(colors);
        driver.unlockPalette();
        const DriverPalette* active = driver.activePalette();
        ASSERT_NE(active, nullptr);
        ASSERT_EQ(active->palette->ncolors, 256);
        EXPECT_EQ(driver.paletteColorCount(active->colors), c.colours);
        SDL_Color got = active->palette->colors[c.entry];
        Color4B want = c.expected < 0 ? Color4B{255, 255, 255, 255} : colors[c.expected];
        EXPECT_EQ((got.r << 24) | (got.g << 16) | (got.b << 8) | got.a,
                  (want.r << 24) | (want.g << 16) | (want.b << 8) | want.a)
            << c.colours << " colours, entry " << c.entry;
    }
    driver.addPalette(palette_of(2));
    EXPECT_EQ(driver.activePalette(), driver.getPalette(0)) << "the first palette since the clear stays active";
    driver.clearPalette();
    EXPECT_EQ(driver.activePalette(), nullptr);
}

TEST_F(DriverSdlTest, TileSetsAreCounted) {
    EXPECT_EQ(driver.tilesCount(), 0);
    EXPECT_EQ(driver.activeTiles(), nullptr);
    DriverTiles* tiles = driver_tiles_create();
    driver.addTiles(tiles);
    driver.addTiles(driver_tiles_create());
    EXPECT_EQ(driver.tilesCount(), 2);
    EXPECT_EQ(driver.activeTiles(), tiles);
    driver.clearTiles();
    EXPECT_EQ(driver.tilesCount(), 0);
    EXPECT_EQ(driver.getTiles(0), nullptr);
}

TEST(DriverSdlPalette, FillAndClearOutsideTheList) {
    DriverPalette palette;
    Color4B* colors = palette_of(16);
    driver_sdl_palette_fill(&palette, colors);
    ASSERT_NE(palette.palette, nullptr);
    EXPECT_EQ(palette.colors, colors);
    EXPECT_EQ(palette.palette->colors[32 + 5].r, colors[5].r);
    driver_sdl_palette_clear(&palette);
}
