// The SDL driver without a window: the layer list and the forwarding of the
// interpreter's callbacks, the run flags, palettes and tile sets.
#include <SDL.h>
#include <gtest/gtest.h>

#include "driver_records.h"
#include "driver_sdl.h"
#include "image.h"
#include "recording_layer.h"

namespace {

// Both layers are raw pointers handed to the driver, whose clearDrivens destroys them, so the
// fixture never deletes them itself. Each layer writes its calls, and finally its own destruction,
// into the shared log, which is how the tests see what was forwarded and in what order.
struct DriverSdlTest : ::testing::Test {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    std::vector<std::string> log;
    RecordingLayer* first = new RecordingLayer(&log, "first");
    RecordingLayer* second = new RecordingLayer(&log, "second");

    void SetUp() override {
        driver.driven(first);
        driver.driven(second);
    }
    // Members are destroyed in reverse order, so log goes before driver. Clearing the list here
    // lets the layers write their "destroyed" entries while log still exists.
    void TearDown() override { driver.clearDrivens(); }
};

// Channels wrap as Uint8, but green, i + 1, stays distinct for the first 256 entries, so a wrong
// index always shows. Colour 3 is {30, 4, 197, 255} and colour 255 is {246, 0, 201, 255}.
Color4B* palette_of(int n) {
    Color4B* colors = driver_palette_create(n);
    for (int i = 0; i < n; ++i) colors[i] = Color4B{(Uint8)(i * 10), (Uint8)(i + 1), (Uint8)(200 - i), 255};
    return colors;
}

}  // namespace

TEST_F(DriverSdlTest, ForwardsToEveryLayerInOrder) {
    int value = 5;
    // Only the second layer has an answer here, so the driver has to go past the first layer's
    // null to find it. The log confirms that both were asked.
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
    // The log is compared as a whole, so a missing, extra or reordered call fails as well. The
    // comparison has to come before the layers are cleared, because that adds entries.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "first get k", "second get k", "first set k", "second set k", "first input ?",
                       "second input ?", "first pick open", "second pick open", "first print hello",
                       "second print hello", "first error 3 bad 4:5 201", "second error 3 bad 4:5 201",
                       "first font f.ttf", "second font f.ttf", "first waitForRunning", "second waitForRunning"}));
}

TEST_F(DriverSdlTest, LayerListAndFlags) {
    EXPECT_EQ(driver.drivenCount(), 2);
    EXPECT_EQ(driver.driven(1), second);
    // Index 2 equals the count and -1 lies below the range; both answer null rather than reading
    // outside the list.
    EXPECT_EQ(driver.driven(2), nullptr);
    EXPECT_EQ(driver.driven(-1), nullptr);
    // TearDown clears the list a second time, so clearDrivens has to accept an empty one.
    driver.clearDrivens();
    EXPECT_EQ(driver.drivenCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first destroyed", "second destroyed"}));
    EXPECT_EQ(driver.onSet("k", nullptr), 0) << "no layers: nothing to add up";

    EXPECT_EQ(driver.canvasWidth(), 160);
    EXPECT_EQ(driver.canvasHeight(), 128);
    EXPECT_TRUE(driver.autoClear());
    EXPECT_EQ(driver.clearColor().a, 0);
    EXPECT_EQ(driver.usingColor().r, 255);
    EXPECT_EQ(driver.getRendererInterpolator(), DRIVER_INTERPOLATOR_LINEAR);
    EXPECT_EQ(driver.getRendererDefaultBatchForShapes(), DRIVER_BATCH_4);
    driver.lock();
    EXPECT_TRUE(driver.locked());
    driver.unlock();  // no interpreter, no audio: only the flag
    EXPECT_FALSE(driver.locked());
    // Order names accumulate: "map" followed by "spr" gives 3. An unknown name such as "MAP"
    // leaves the mask alone, and "nil" resets it to 0.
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
    // The SDL palette has 256 entries whatever the number of colours. Sixteen colours repeat, so
    // entry 17 is colour 17 - 16 = 1 and entry 255 is colour 15. Four colours do not repeat: entry
    // 4 and entry 255 are opaque white. Of 300 colours, entry 255 is still colour 255.
    struct Case {
        int colours;
        int entry;
        int expected;  // colour index, or -1 for opaque white
    } cases[] = {{16, 17, 1}, {16, 255, 15}, {16, 0, 0}, {4, 3, 3}, {4, 4, -1}, {4, 255, -1}, {300, 255, 255}};
    for (const Case& c : cases) {
        // The old palette is cleared and the new one added under a single lock. The colors array
        // is read again for the comparison below, so it has to stay alive after addPalette.
        driver.lockPalette();
        driver.clearPalette();
        Color4B* colors = palette_of(c.colours);
        driver.addPalette(colors);
        driver.unlockPalette();
        const DriverPalette* active = driver.activePalette();
        ASSERT_NE(active, nullptr);
        ASSERT_EQ(active->palette->ncolors, 256);
        // The count is looked up from the colour array, not from the SDL palette, so the last case
        // answers 300 although only 256 entries exist.
        EXPECT_EQ(driver.paletteColorCount(active->colors), c.colours);
        SDL_Color got = active->palette->colors[c.entry];
        Color4B want = c.expected < 0 ? Color4B{255, 255, 255, 255} : colors[c.expected];
        EXPECT_EQ((got.r << 24) | (got.g << 16) | (got.b << 8) | got.a,
                  (want.r << 24) | (want.g << 16) | (want.b << 8) | want.a)
            << c.colours << " colours, entry " << c.entry;
    }
    // The 300-colour palette of the last round is still at index 0, so this one lands behind it
    // and must not become active.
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
    // Sets are handed over to the driver, and the test frees neither. The first one added stays
    // active when a second follows.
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
    // Entry 37 is 2 * 16 + 5, so it repeats colour 5, just as in a palette that the driver lists.
    EXPECT_EQ(palette.palette->colors[32 + 5].r, colors[5].r);
    driver_sdl_palette_clear(&palette);
}

// Surfaces made without a window: no renderer texture and no GL texture
// can exist, but the CPU pixels are made exactly.
TEST_F(DriverSdlTest, SurfaceCreationInItsFourForms) {
    Image* image = image_create();
    ASSERT_TRUE(image->loadBlank(4, 2, 4));
    image->set(3, 1, 9);
    Color4B* colors = palette_of(16);
    DriverPalette palette;
    driver_sdl_palette_fill(&palette, colors);

    DriverSurface none;
    // Indexed pixels need a palette, so a null one makes the creation fail and leaves the surface
    // without pixels.
    EXPECT_FALSE(driver.createSurface(none, image, nullptr, false));
    EXPECT_EQ(none.pixels, nullptr);
    EXPECT_NE(none.makeId, nullptr) << "even a failed creation sets the make-id callback";

    DriverSurface copied, shared;
    // The last argument chooses between a copy of the pixels and the image's own buffer. Non-null
    // userdata marks a buffer the driver made, while the shared surface is valid only as long as
    // the image lives.
    ASSERT_TRUE(driver.createSurface(copied, image, &palette, true));
    ASSERT_TRUE(driver.createSurface(shared, image, &palette, false));
    for (DriverSurface* s : {&copied, &shared}) {
        EXPECT_EQ(s->pixels->format->format, (Uint32)SDL_PIXELFORMAT_INDEX8);
        EXPECT_EQ(s->pixels->format->palette, palette.palette);
        EXPECT_EQ(static_cast<Uint8*>(s->pixels->pixels)[1 * 4 + 3], 9);
        EXPECT_EQ(s->texture, nullptr);
    }
    EXPECT_NE(copied.pixels->pixels, image->bytes());
    EXPECT_NE(copied.pixels->userdata, nullptr) << "the copy is the driver's own";
    EXPECT_EQ(shared.pixels->pixels, image->bytes());
    EXPECT_EQ(shared.pixels->userdata, nullptr);

    // A map of 2 x 3 cells over a 64 x 240 sheet in the standard 8 x 30 grid.
    DriverTiles tiles{8, 30, {}};
    std::vector<Uint8> sheet(64 * 240);
    // The sheet has 64 / 8 = 8 tiles a row, so tile 11 = 1 * 8 + 3 starts at pixel (24, 8), byte 8
    // * 64 + 24 = 536.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) sheet[(8 + y) * 64 + 3 * 8 + x] = 42;  // tile 11: column 3, row 1
    tiles.surface.width = 64;
    tiles.surface.height = 240;
    // SDL borrows these pixels instead of copying them, so sheet has to outlive the surface.
    tiles.surface.pixels = SDL_CreateRGBSurfaceWithFormatFrom(sheet.data(), 64, 240, 8, 64, SDL_PIXELFORMAT_INDEX8);
    Image* map = image_create();
    ASSERT_TRUE(map->loadBlank(2, 3, 8));
    map->set(1, 2, 11);
    DriverSurface cells;
    ASSERT_TRUE(driver.createSurface(cells, map, &palette, &tiles));
    EXPECT_EQ(cells.width, 16);
    EXPECT_EQ(cells.height, 24);
    const Uint8* out = static_cast<const Uint8*>(cells.pixels->pixels);
    // Cell (1, 2) starts at pixel (8, 16). Its last pixel is byte 23 * 16 + 15 = 383, the final
    // one of 16 * 24.
    EXPECT_EQ(out[(16 + 7) * 16 + 8 + 7], 42) << "tile 11 fills the cell at column 1, row 2";
    EXPECT_EQ(out[16 * 16 + 7], 0) << "tile 0 of the sheet is empty";

    std::vector<Uint32> words(6 * 5);
    DriverSurface wrapped;
    EXPECT_EQ(driver.createSurface(wrapped, 6, 5, words.data()), 0u) << "no GL context, no GL texture";
    EXPECT_EQ(wrapped.pixels->pixels, words.data());
    EXPECT_EQ(wrapped.pixels->format->BitsPerPixel, 32);
    EXPECT_EQ(wrapped.texture, nullptr);

    DriverSurface blank;
    driver.createSurface(blank, 8, 8);
    EXPECT_EQ(blank.width, 0) << "a render target needs the renderer";

    // Surfaces go before the palette and the images, since shared still points into the image's
    // bytes. The none and blank surfaces hold nothing to release.
    for (DriverSurface* s : {&copied, &shared, &cells, &wrapped, &tiles.surface}) {
        driver.destroySurface(*s);
        EXPECT_EQ(s->pixels, nullptr);
    }
    driver_sdl_palette_clear(&palette);
    image_destroy(map);
    image_destroy(image);
}
