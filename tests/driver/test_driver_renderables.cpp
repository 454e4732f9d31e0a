// Renderables without a window: ids, the request map, the surfaces the
// render side builds, their release, and the texture made on first draw.
#include <SDL.h>
#include <gtest/gtest.h>

#include "driver_records.h"
#include "driver_sdl.h"
#include "driver_sdl_texels.h"
#include "image.h"

namespace {

// The driver is built without a window. Palette 0 is ready before each test, so a frame or
// quantized picture asked for with index 0 finds its colours.
struct RenderablesTest : ::testing::Test {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    Color4B* colors = driver_palette_create(16);

    void SetUp() override {
        // Red is 16 times the index, at most 15 * 16 = 240, which fits a byte. Index 0 alone has
        // alpha 0, which the drawing test relies on.
        for (int i = 0; i < 16; ++i) colors[i] = Color4B{(Uint8)(i * 16), 0, 0, (Uint8)(i == 0 ? 0 : 255)};
        driver.addPalette(colors);
    }
    void TearDown() override {
        // The renderables go first, since their surfaces refer to the palette cleared after them.
        driver.clearRenderables();
        driver.clearPalette();
        driver.clearTiles();
    }

    // Makes a picture with 4-bit colour indexes, so value has to lie in 0 to 15. The caller owns
    // it and must destroy it.
    static Image* indexed(int w, int h, int value) {
        Image* image = image_create();
        EXPECT_TRUE(image->loadBlank(w, h, 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image->set(x, y, value);
        return image;
    }
    static Uint8 pixel(const DriverSurface* surface, int x, int y) {
        // Rows are stepped by the pitch, because SDL may pad them beyond the width. One byte per
        // pixel is assumed, so this fits indexed surfaces, not true colour ones.
        return static_cast<const Uint8*>(surface->pixels->pixels)[y * surface->pixels->pitch + x];
    }
};

}  // namespace

TEST_F(RenderablesTest, IdsStartAtOneAndSurfacesComeWithTheNextProcessing) {
    Image* image = indexed(4, 3, 5);
    // The id is returned at once, while the surface waits for processRenderableRequest. Commands
    // can therefore name a picture before it is built.
    unsigned first = driver.asyncGenerateSpriteFrame(image, 0);
    unsigned second = driver.asyncGenerateQuantized(image, 0);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(driver.getRenderable(first), nullptr) << "nothing is built before the render side runs";
    driver.processRenderableRequest();
    for (unsigned id : {first, second}) {
        DriverSurface* surface = driver.getRenderable(id);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->width, 4);
        EXPECT_EQ(surface->height, 3);
        EXPECT_EQ(surface->texture, nullptr) << "no texture until the first draw";
        // The surface points at the driver's palette instead of holding a copy of its colours.
        EXPECT_EQ(surface->pixels->format->palette, driver.getPalette(0)->palette);
        EXPECT_NE(surface->pixels->pixels, image->bytes()) << "the surface keeps its own pixels";
        EXPECT_EQ(pixel(surface, 3, 2), 5);
    }
    driver.clearRenderables();
    EXPECT_EQ(driver.getRenderable(first), nullptr);
    // An id is unique just until the next clear, so ids kept from before it must be dropped.
    EXPECT_EQ(driver.asyncGenerateTrueColor(image), 1u) << "clearing starts the ids again";
    image_destroy(image);
}

// The resource destroys its picture right after the dispose; a command
// array may still name the id until the render side has released it.
TEST_F(RenderablesTest, ADisposedRenderableIsNeverAnsweredAndOutlivesItsPicture) {
    Image* image = indexed(2, 2, 7);
    unsigned id = driver.asyncGenerateSpriteFrame(image, 0);
    driver.processRenderableRequest();
    ASSERT_NE(driver.getRenderable(id), nullptr);
    driver.asyncDisposeRenderable(id);
    image_destroy(image);
    // The lookup fails as soon as the dispose is made, while built still counts the surface. These
    // are two separate steps, and the second belongs to the render side.
    EXPECT_EQ(driver.getRenderable(id), nullptr);
    EXPECT_EQ(driver.renderables().built(), 1u) << "released by the render side, not by the dispose";
    driver.processRenderableRequest();
    EXPECT_EQ(driver.renderables().built(), 0u);

    Image* pending = indexed(2, 2, 1);
    unsigned never = driver.asyncGenerateQuantized(pending, 0);
    // The request has not been processed yet, so the dispose has to cancel it. Otherwise the next
    // pass would build a surface for an id nobody holds.
    driver.asyncDisposeRenderable(never);
    image_destroy(pending);
    driver.processRenderableRequest();
    EXPECT_EQ(driver.renderables().built(), 0u) << "a request disposed while pending is never built";
}

TEST_F(RenderablesTest, AtMostFourDisposedAreReleasedPerFrame) {
    Image* image = indexed(1, 1, 1);
    std::vector<unsigned> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(driver.asyncGenerateQuantized(image, 0));
    driver.processRenderableRequest();
    // Five of six are disposed. The first pass releases four, 6 - 4 = 2, and the next one releases
    // the fifth, which leaves the one still in use.
    for (int i = 0; i < 5; ++i) driver.asyncDisposeRenderable(ids[i]);
    driver.processRenderableRequest();
    EXPECT_EQ(driver.renderables().built(), 2u);
    driver.processRenderableRequest();
    EXPECT_EQ(driver.renderables().built(), 1u);
    EXPECT_NE(driver.getRenderable(ids[5]), nullptr);
    image_destroy(image);
}

TEST_F(RenderablesTest, UpdatesReplaceTheSurfaceAndLockingHoldsEverything) {
    Image* image = indexed(2, 2, 3);
    unsigned id = driver.asyncGenerateSpriteFrame(image, 0);
    driver.processRenderableRequest();
    image->set(0, 0, 9);
    // An update keeps the id and swaps the surface behind it, so commands that name the id stay
    // valid.
    driver.asyncUpdateSpriteFrame(id, image, 0);
    EXPECT_EQ(pixel(driver.getRenderable(id), 0, 0), 3) << "the old surface stays until the next processing";
    driver.lock();
    driver.processRenderableRequest();
    EXPECT_EQ(pixel(driver.getRenderable(id), 0, 0), 3) << "a locked driver builds nothing";
    driver.unlock();
    // The request made before the lock was held back, not lost: the first pass after unlock builds
    // it.
    driver.processRenderableRequest();
    EXPECT_EQ(pixel(driver.getRenderable(id), 0, 0), 9);
    image_destroy(image);
}

// The interpreter thread writes pixels (sset, iset, mset) and may drop the
// resource while a request waits for the render side: the request builds
// from the picture as it was when asked for, never from the live one.
TEST_F(RenderablesTest, ARequestKeepsThePictureAsItWasWhenAsked) {
    Image* image = indexed(2, 2, 3);
    // The copy for this request is taken here, with all pixels at 3, before the write on the next
    // line.
    unsigned generated = driver.asyncGenerateQuantized(image, 0);
    image->set(1, 1, 6);
    unsigned updated = driver.asyncGenerateSpriteFrame(image, 0);
    image->set(0, 0, 9);
    // This update reaches a request that is still waiting and replaces its picture: (0, 0) is now
    // 9 and (1, 1) is still 6. The later write of 12 comes after the last request, so it must not
    // appear.
    driver.asyncUpdateSpriteFrame(updated, image, 0);
    image->set(0, 0, 12);
    image_destroy(image);  // the resource goes before the render side runs
    driver.processRenderableRequest();
    EXPECT_EQ(pixel(driver.getRenderable(generated), 1, 1), 3);
    EXPECT_EQ(pixel(driver.getRenderable(updated), 0, 0), 9);
    EXPECT_EQ(pixel(driver.getRenderable(updated), 1, 1), 6);

    Image* pending = indexed(2, 2, 1);
    // The id already has a surface, so this leaves a built entry with an update waiting, and the
    // dispose below has to deal with both.
    driver.asyncUpdateQuantized(generated, pending, 0);
    image_destroy(pending);
    driver.asyncDisposeRenderable(generated);  // drops the waiting copy with the request
    driver.processRenderableRequest();
    EXPECT_EQ(driver.getRenderable(generated), nullptr);
}

// Failures still give an entry, with an empty surface that measures 0 x 0.
TEST_F(RenderablesTest, EveryKindBuildsItsSurface) {
    Image* frame = indexed(3, 2, 4);
    Image* colour = image_create();
    // A depth of 0 makes a true colour picture, whose pixels are set as Color4B and not as an
    // index.
    ASSERT_TRUE(colour->loadBlank(2, 2, 0));
    colour->set(1, 1, Color4B{1, 2, 3, 4});
    Image* map = indexed(2, 1, 1);
    DriverTiles* tiles = driver_tiles_create();
    tiles->columns = 2, tiles->rows = 1;
    // SDL neither copies nor frees pixels given to it this way, so the sheet has to live until the
    // map layer has been built from it.
    std::vector<Uint8> sheet(4 * 2, 6);
    // Two columns and one row over 4 x 2 pixels make tiles of 2 x 2, so the 2 x 1 map gives a
    // layer of 4 x 2.
    tiles->surface.width = 4, tiles->surface.height = 2;
    tiles->surface.pixels = SDL_CreateRGBSurfaceWithFormatFrom(sheet.data(), 4, 2, 8, 4, SDL_PIXELFORMAT_INDEX8);
    driver.addTiles(tiles);

    struct Case {
        const char* what;
        // The requests are made while the table is being filled, so by the time it is complete
        // every row has its id and one pass can build them all.
        unsigned id;
        int width, height, bits;
    } cases[] = {
        {"true colour", driver.asyncGenerateTrueColor(colour), 2, 2, 32},
        {"map layer over 2 x 2 tiles", driver.asyncGenerateMapLayer(map, 0), 4, 2, 8},
        {"frame with no palette at its index", driver.asyncGenerateSpriteFrame(frame, 3), 0, 0, 0},
        {"layer with no tile set at its index", driver.asyncGenerateMapLayer(map, 1), 0, 0, 0},
    };
    driver.processRenderableRequest();
    for (const Case& c : cases) {
        DriverSurface* surface = driver.getRenderable(c.id);
        ASSERT_NE(surface, nullptr) << c.what;
        EXPECT_EQ(surface->width, c.width) << c.what;
        EXPECT_EQ(surface->height, c.height) << c.what;
        // A failed entry has no pixels at all, so the pointer is tested before its format is read,
        // and the depth then counts as 0.
        EXPECT_EQ(surface->pixels ? surface->pixels->format->BitsPerPixel : 0, c.bits) << c.what;
    }
    DriverSurface* truecolor = driver.getRenderable(cases[0].id);
    EXPECT_NE(truecolor->pixels->pixels, colour->bytes());
    // Pixel (1, 1) is the fourth, so its bytes start at (1 * 2 + 1) * 4 = 12. Byte 14 is the third
    // of them, the blue value 3.
    EXPECT_EQ(static_cast<const Uint8*>(truecolor->pixels->pixels)[(1 * 2 + 1) * 4 + 2], 3);
    EXPECT_EQ(pixel(driver.getRenderable(cases[1].id), 3, 1), 6);
    for (Image* image : {frame, colour, map}) image_destroy(image);
}

TEST_F(RenderablesTest, FirstDrawMakesATextureWithThePaletteAlpha) {
    // A software renderer draws into this surface, so the result can be read back from memory
    // without a window.
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
    ASSERT_NE(renderer, nullptr);
    Image* image = indexed(2, 1, 0);
    image->set(1, 0, 2);
    unsigned id = driver.asyncGenerateQuantized(image, 0);
    driver.processRenderableRequest();
    DriverSurface* surface = driver.getRenderable(id);
    // The texture is made on this first call and kept in the surface record, which is why the
    // second call can return the same pointer.
    SDL_Texture* texture = driver_sdl_renderable_texture(renderer, *surface, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(driver_sdl_renderable_texture(renderer, *surface, false), texture) << "later draws reuse it";
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 255, 255);
    SDL_RenderClear(renderer);
    // With no rectangles given, the 2 x 1 texture is stretched over the whole 8 x 8 canvas.
    // Columns 0 to 3 show colour 0 and columns 4 to 7 colour 2, so pixels 0 and 7 of the top row
    // sample one each.
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    Uint32 transparent = static_cast<Uint32*>(canvas->pixels)[0];
    Uint32 red = static_cast<Uint32*>(canvas->pixels)[7];
    EXPECT_EQ(transparent, 0xFF0000FFu) << "colour 0 has alpha 0: the clear shows through";
    EXPECT_EQ(red, 0xFF200000u) << "colour 2 is (32, 0, 0)";
    // SDL frees a renderer's textures along with it. The texture is destroyed and its pointer
    // cleared here, so that clearRenderables in TearDown does not meet a dead one.
    SDL_DestroyTexture(surface->texture);
    surface->texture = nullptr;
    // Whatever is kept for this renderer is dropped while its pointer is still valid. The canvas
    // is freed last, because the renderer draws into it.
    driver_sdl_forget_renderer_texels(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
    image_destroy(image);
}
