// The direct rasteriser against SDL: thousands of random commands of each
// kind the rasteriser draws, executed both ways on the same batches, with
// every pixel of every batch compared. The commands overlap, blend, cross
// the canvas edges, wrap SDL2_gfx's 16-bit coordinates and meet clips of
// every kind (none, empty, negative, partly or wholly outside).
#include <cmath>
#include <random>

#include "bytes.h"
#include "canvas_fixture.h"
#include "driver_sdl_raster.h"
#include "driver_sdl_raster_target.h"
#include "image.h"

namespace {

using Rng = std::mt19937;
// The pictures the picture commands draw: one whose texels are opaque or
// clear, one with texels half seen through.
struct Pictures {
    // The ids that the driver's asyncGenerate calls return. binary and translucent come from the
    // same 13 x 11 image and differ only in the second argument they were generated with.
    unsigned binary, translucent, map;
};
using Recorder = std::function<void(DriverSdl&, Rng&, int i, const Pictures&)>;

// Both ends are included, and lo must not exceed hi. C++ leaves the order of evaluating arguments
// open, so one seed may give other commands under another compiler; the comparison doesn't suffer,
// as both ways draw the same recorded frame.
int uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Mostly on or near the canvas; now and then far off it, past the 16 bits
// SDL2_gfx keeps, or not a number.
float coordinate(Rng& rng, int side) {
    // Three of the 41 equally likely values leave the usual range. Case 2 gives numbers that come
    // back onto or near the canvas when cut to 16 bits: 65546 becomes 10.
    switch (uniform(rng, 0, 40)) {
        case 0: return (float)uniform(rng, -70000, 70000);
        case 1: return std::nanf("");
        case 2: return (float)uniform(rng, 65536 - 20, 65536 + side);
        // The quarters (0, 0.25, 0.5 or 0.75) make the two ways agree on rounding too, below zero
        // as well as above.
        default: return (float)uniform(rng, -30, side + 30) + (float)uniform(rng, 0, 3) * 0.25f;
    }
}
float cx(Rng& rng) { return coordinate(rng, CanvasFixture::WIDTH); }
float cy(Rng& rng) { return coordinate(rng, CanvasFixture::HEIGHT); }

// Opaque, clear or see-through; or none, for the driver's colour.
Color4B* colour(Rng& rng, Color4B& held) {
    // Four equally likely sorts of alpha: 255, random, 0 and 128. A plain random alpha would
    // hardly ever hit the two ends.
    int alpha = uniform(rng, 0, 3);
    held = Color4B{(std::uint8_t)uniform(rng, 0, 255), (std::uint8_t)uniform(rng, 0, 255),
                   (std::uint8_t)uniform(rng, 0, 255),
                   (std::uint8_t)(alpha == 0   ? 255
                                  : alpha == 1 ? uniform(rng, 0, 255)
                                  : alpha == 2 ? 0
                                               : 128)};
    // The result points into the caller's held, which must therefore outlive the command's
    // recording. held is filled even when null is returned.
    return uniform(rng, 0, 9) == 0 ? nullptr : &held;
}

// Up to a dozen characters of any code but 0.
std::string label(Rng& rng) {
    // The empty string is among the lengths. A code of 0 is left out because it would end a C
    // string early; codes from 128 up are negative where char is signed.
    std::string text((size_t)uniform(rng, 0, 12), ' ');
    for (char& c : text) c = (char)uniform(rng, 1, 255);
    return text;
}

// Clip rectangles of every sort, or none.
void clip(DriverSdl& d, Rng& rng) {
    // Values 4 to 7 fall to the default, so about half of the commands run without a clip.
    switch (uniform(rng, 0, 7)) {
        case 0:
            d.usingClip((float)uniform(rng, -20, 150), (float)uniform(rng, -20, 120), (float)uniform(rng, 0, 90),
                        (float)uniform(rng, 0, 90), false);
            break;
        case 1:
            d.usingClip((float)uniform(rng, -20, 150), (float)uniform(rng, -20, 120), (float)uniform(rng, -40, -1),
                        (float)uniform(rng, -5, 60), false);
            break;
        // The width is a float, and the nearest float to 2147483600 is 2147483648, one more than a
        // 32-bit int holds. The width itself, and not just its sum with x, is out of int range.
        case 2: d.usingClip((float)uniform(rng, 100, 200), 10, 2147483600.0f, 50, false); break;
        // Fractions show when the clip is rounded: 10.7 + 60.9 cut after adding ends at 71, but
        // cut before adding at 70.
        case 3: d.usingClip(10.7f, 5.2f, 60.9f, 40.5f, false); break;
        default: d.usingClip(); break;
    }
}

// Holds the pictures, palette and tiles the random commands need, and compares one recorded frame
// drawn both ways. It owns the two images and the tile sheet's bytes, which have to stay alive
// while the driver can use them.
struct RasterTest : CanvasFixture {
    Image* image = nullptr;
    Pictures pictures{};

    // value is a plain function pointer, so only lambdas without captures fit. The caller has to
    // destroy the returned image.
    static Image* indexed(int w, int h, int (*value)(int x, int y)) {
        Image* picture = image_create();
        picture->loadBlank(w, h, 8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture->set(x, y, value(x, y));
        return picture;
    }
    void SetUp() override {
        CanvasFixture::SetUp();
        // Alpha climbs by 17 a step, from 0 at colour 0 to 255 at colour 15, so the fourteen
        // colours between are partly see-through.
        Color4B* seen = driver_palette_create(16);
        for (int i = 0; i < 16; ++i) seen[i] = Color4B{(std::uint8_t)(i * 9), 200, 40, (std::uint8_t)(i * 17)};
        // Four tiles of 4 x 4, some texels clear, under a map of 6 x 5 cells.
        DriverTiles* tiles = driver_tiles_create();
        tiles->columns = 4, tiles->rows = 1;
        // 7 and 16 share no factor, so each row of 16 texels holds every index once: 0, 7, 14, 5
        // and so on. Index 0 falls in column 0 of each row, which is the left edge of the first
        // tile.
        for (int i = 0; i < 16 * 4; ++i) sheet[i] = (std::uint8_t)(i * 7 % 16);
        tiles->surface.width = 16, tiles->surface.height = 4;
        // SDL doesn't copy the pixels here: the surface points into sheet, 8 bits a pixel and 16
        // bytes a row. That is why sheet is a member and not a local of SetUp.
        tiles->surface.pixels = SDL_CreateRGBSurfaceWithFormatFrom(sheet, 16, 4, 8, 16, SDL_PIXELFORMAT_INDEX8);
        driver.lockPalette();
        driver.addPalette(seen);
        driver.addTiles(tiles);
        driver.unlockPalette();
        image = indexed(13, 11, [](int x, int y) { return (x * 3 + y * 5) % 16; });
        // The cells run from -1 to 3: (0, 0) gives -1, which names none of the four tiles, and (4,
        // 0) gives 3, the last tile.
        map = indexed(6, 5, [](int x, int y) { return (x + 2 * y) % 5 - 1; });
        pictures = Pictures{driver.asyncGenerateQuantized(image, 0), driver.asyncGenerateQuantized(image, 1),
                            driver.asyncGenerateMapLayer(map, 0)};
    }
    // The tiles go first, while the driver is still up and sheet still exists. The images go after
    // the base's teardown, since the driver was given their raw pointers.
    void TearDown() override {
        driver.lockPalette();
        driver.clearTiles();
        driver.unlockPalette();
        CanvasFixture::TearDown();
        image_destroy(image);
        image_destroy(map);
    }
    std::uint8_t sheet[16 * 4];
    Image* map = nullptr;
    // Every batch's pixels, as RGBA8888 words.
    std::vector<Uint32> batches() {
        // Batches follow one another, each row by row, so pixel (x, y) of batch i is word (i *
        // HEIGHT + y) * WIDTH + x. Reading works on the current render target, so each batch is
        // made the target first, and the last one stays it afterwards.
        std::vector<Uint32> words;
        for (int i = 0; i < driver.surfaceCount(); ++i) {
            SDL_SetRenderTarget(driver.renderer(), driver.getSurface(i)->texture);
            std::vector<Uint32> batch((size_t)WIDTH * HEIGHT);
            SDL_Rect whole{0, 0, WIDTH, HEIGHT};
            SDL_RenderReadPixels(driver.renderer(), &whole, SDL_PIXELFORMAT_RGBA8888, batch.data(), WIDTH * 4);
            words.insert(words.end(), batch.begin(), batch.end());
        }
        return words;
    }
    // Renders the frame handed over last, without recording anything, so calling it twice compares
    // the same commands. The chosen way stays set after the call.
    std::vector<Uint32> drawn(bool direct) {
        driver.drawingDirect(direct);
        render();
        return batches();
    }
    // Records `count` commands in one frame and draws them both ways.
    void expectSame(const char* kind, const Recorder& record, int count, unsigned seed) {
        // The seed fixes the whole run of clips and commands, since this one generator feeds both.
        Rng rng(seed);
        driver.clearColor(Color4B{30, 60, 90, 200});
        for (int i = 0; i < count; ++i) {
            clip(driver, rng);
            record(driver, rng, i, pictures);
        }
        driver.usingClip();
        handOver();
        // The initialisers run from left to right, so the driver is left drawing through SDL when
        // this ends.
        std::vector<Uint32> direct = drawn(true), sdl = drawn(false);
        ASSERT_EQ(direct.size(), sdl.size());
        size_t differing = 0, first = 0;
        // differing++ is reached only for unequal words and is 0 only at the first of them, so
        // first keeps the lowest index while the count goes on.
        for (size_t i = 0; i < direct.size(); ++i)
            if (direct[i] != sdl[i] && !differing++) first = i;
        // A batch is 160 * 128 = 20480 words. A first of 41130 is batch 2 with 170 left over,
        // which is pixel (10, 1).
        size_t pixel = first % ((size_t)WIDTH * HEIGHT);
        EXPECT_EQ(differing, 0u) << kind << ": first at batch " << first / ((size_t)WIDTH * HEIGHT) << " ("
                                 << pixel % WIDTH << ", " << pixel / WIDTH << "): direct " << std::hex << direct[first]
                                 << ", SDL " << sdl[first];
    }
};

// Text in random glyphs of a cell size, set as the script's font before
// the first command; no size brings back SDL2_gfx's font.
Recorder scripted_text(int width, int height) {
    // Captures by value, as the recorder outlives this call's parameters.
    return [=](DriverSdl& d, Rng& r, int i, const Pictures&) {
        // The font is set by command 0 alone and stays in the driver, for the rest of this kind
        // and for later kinds too. The order of the text entries in CASES depends on that.
        if (i == 0) {
            Bytes* glyphs = width ? bytes_create() : nullptr;
            // One byte for each row of each of the 256 glyphs, so a row holds 8 pixels however
            // wide the cell is; a font of 5 x 7 takes 1792 bytes.
            for (int b = 0; glyphs && b < 256 * height; ++b) glyphs->pushBack((std::uint8_t)uniform(r, 0, 255));
            // The last argument differs for each font used here: 507, 803, 1209, and 0 for none.
            d.usingFont(glyphs, width, height, (unsigned)(width * 100 + height));
        }
        Color4B c;
        d.text(i, cx(r), cy(r), label(r), colour(r, c));
    };
}

struct Case {
    const char* kind;
    Recorder record;
};

// The kinds run in this order on one driver, so a font, colour or batch order that one sets is
// still there for the next. The parity of i often picks between two forms, such as filled and
// outlined, so both get half of the commands.
const Case CASES[] = {
    {"rectangles, filled and outlined",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         d.rect(i, cx(r), cy(r), cx(r), cy(r), i & 1, colour(r, c));
     }},
    {"small rectangles",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         // Two independent corners rarely lie this close. Offsets of -3 to 3 bring up boxes one
         // pixel wide or high, and corners in exchanged order.
         float x = cx(r), y = cy(r);
         d.rect(i, x, y, x + (float)uniform(r, -3, 3), y + (float)uniform(r, -3, 3), i & 1, colour(r, c));
     }},
    {"plots",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         d.plot(i, cx(r), cy(r), colour(r, c));
     }},
    {"lines along rows and columns",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         float x = cx(r), y = cy(r);
         // Odd commands keep y and run along a row; even ones keep x and run along a column.
         bool row = i & 1;
         d.line(i, x, y, row ? cx(r) : x, row ? y : cy(r), 1.0f, colour(r, c));
     }},
    {"lines of width 1",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         float x = cx(r), y = cy(r);
         // Half of the lines end within 9 pixels of their start, where each step of the slope
         // counts; an offset of 0 both ways gives a line of no length.
         bool near = uniform(r, 0, 1);
         d.line(i, x, y, near ? x + (float)uniform(r, -9, 9) : cx(r), near ? y + (float)uniform(r, -9, 9) : cy(r), 1.0f,
                colour(r, c));
     }},
    {"thick lines",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         float x = cx(r), y = cy(r);
         bool near = uniform(r, 0, 1);
         // Five in six widths are 0.5 to 9.5, always with a half; the others are whole numbers
         // from 0 to 600, wider than the canvas at the top end.
         float width = uniform(r, 0, 5) ? (float)uniform(r, 0, 9) + 0.5f : (float)uniform(r, 0, 600);
         // One line in six starts and ends at the same point, which leaves it no direction to be
         // thick across.
         int point = uniform(r, 0, 5) == 0;
         float x2 = point ? x : near ? x + (float)uniform(r, -9, 9) : cx(r);
         float y2 = point ? y : near ? y + (float)uniform(r, -9, 9) : cy(r);
         d.line(i, x, y, x2, y2, width, colour(r, c));
     }},
    {"filled polygons",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         Vec2F points[CMD_MAX_POINTS];
         float x = cx(r), y = cy(r);
         // Three in four polygons are small, with many points sharing a row or a place; the rest
         // can reach beyond the canvas on several sides.
         int spread = uniform(r, 0, 3) ? 12 : 200;
         for (Vec2F& point : points)
             point = Vec2F{x + (float)uniform(r, -spread, spread), y + (float)uniform(r, -spread, spread)};
         d.poly(i, points, uniform(r, 0, CMD_MAX_POINTS + 1), true, colour(r, c));
     }},
    {"text in SDL2_gfx's font",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         d.text(i, cx(r), cy(r), label(r), colour(r, c));
     }},
    {"text in a font of 5 x 7", scripted_text(5, 7)},
    {"text in a font of 8 x 3", scripted_text(8, 3)},
    {"text in a font wider than the glyph rows", scripted_text(12, 9)},
    {"text in SDL2_gfx's font once more", scripted_text(0, 0)},
    {"the driver's colour",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         // Each colour serves seven rectangles, which pass null and so depend on the colour set
         // before them, across changes of clip.
         if (i % 7 == 0) d.col(i, colour(r, c));
         d.rect(i, cx(r), cy(r), cx(r), cy(r), i & 1, nullptr);
     }},
    {"circles, filled and outlined",
     [](DriverSdl& d, Rng& r, int i, const Pictures&) {
         Color4B c;
         // Six in ten radii are -1 to 12, three in ten 12 to 300, and the last tenth takes any
         // coordinate, not a number included.
         int size = uniform(r, 0, 9);
         float radius = size < 6 ? (float)uniform(r, -1, 12) : size < 9 ? (float)uniform(r, 12, 300) : cx(r);
         d.circ(i, cx(r), cy(r), radius + (float)uniform(r, 0, 1) * 0.5f, i & 1, colour(r, c));
     }},
    {"pictures",
     [](DriverSdl& d, Rng& r, int i, const Pictures& p) {
         float sx = NAN, sy = NAN, sw = NAN, sh = NAN, dw = NAN, dh = NAN;
         // A third of the commands leave the source as NaN. The others may start before the
         // picture's 13 x 11 texels, end past them, or have no size or a negative one.
         if (uniform(r, 0, 2)) {
             sx = (float)uniform(r, -5, 14), sy = (float)uniform(r, -5, 12);
             sw = (float)uniform(r, -2, 18), sh = (float)uniform(r, -2, 16);
         }
         // Both assignments belong to the if, as a comma joins them. Mostly the destination takes
         // the source's size, NaN included, which draws unscaled; the rest stretch or shrink.
         if (uniform(r, 0, 1)) dw = uniform(r, 0, 3) ? sw : (float)uniform(r, 1, 20), dh = uniform(r, 0, 3) ? sh : 9;
         unsigned picture = uniform(r, 0, 5) ? p.binary : p.translucent;
         Vec3F turn{0.5f, 0.5f, uniform(r, 0, 7) ? 0.0f : 30.0f};
         bool flipX = uniform(r, 0, 7) == 0, flipY = uniform(r, 0, 7) == 0;
         // The 13 and 11 are the size of the image made in SetUp and must change with it. Only img
         // takes a batch, so the even commands spread over batches 0 to 4.
         if (i & 1) d.spr(i, nullptr, picture, 13, 11, sx, sy, sw, sh, cx(r), cy(r), dw, dh, &turn, flipX, flipY);
         else d.img(i, nullptr, picture, uniform(r, 0, 4), sx, sy, sw, sh, cx(r), cy(r), dw, dh, &turn, flipX, flipY);
     }},
    {"map layers",
     [](DriverSdl& d, Rng& r, int i, const Pictures& p) {
         Vec3F turn{0.5f, 0.5f, uniform(r, 0, 7) ? 0.0f : 45.0f};
         d.layer(i, nullptr, p.map, 0, cx(r), cy(r), &turn);
     }},
    {"pictures at their size",
     [](DriverSdl& d, Rng& r, int i, const Pictures& p) {
         float sx = (float)uniform(r, 0, 6), sy = (float)uniform(r, 0, 5);
         // The width is bounded by what is left of the picture, so the part stays inside it: from
         // sx 6, at most 7 of the 13 columns.
         float sw = (float)uniform(r, 1, 13 - (int)sx), sh = (float)uniform(r, 1, 11 - (int)sy);
         bool part = uniform(r, 0, 1);
         // Without part, only sx and the destination width become NaN; sy and sh keep their
         // numbers.
         d.spr(i, nullptr, p.binary, 13, 11, part ? sx : NAN, sy, sw, sh, cx(r), cy(r), part ? sw : NAN, sh, nullptr,
               uniform(r, 0, 1), uniform(r, 0, 1));
     }},
    // Last: the commands go to batches of their kinds from here on.
    {"rectangles and pictures in their batches between clears of one batch or all",
     [](DriverSdl& d, Rng& r, int i, const Pictures& p) {
         // Nothing sets this order back, so a kind added after this one would be drawn under it
         // too.
         if (i == 0) d.setRendererOrderBy("all");
         Color4B c;
         switch (uniform(r, 0, 15)) {
             case 0: d.cls(i, uniform(r, -1, 4)); break;
             case 1: case 2:
                 d.spr(i, nullptr, p.binary, 13, 11, NAN, 0, 0, 0, cx(r), cy(r), NAN, 0, nullptr, false, false);
                 break;
             default: d.rect(i, cx(r), cy(r), cx(r), cy(r), i & 1, colour(r, c)); break;
         }
     }},
};

}  // namespace

// Each batch's shadow takes the pixels SDL drew last before it is drawn
// into, and gives its own back to the texture once settled.
TEST_F(RasterTest, TheBatchesShadowsFollowSdl) {
    SDL_Renderer* renderer = driver.renderer();
    DriverRasterTargets targets;
    for (int i = 0; i < driver.surfaceCount(); ++i) {
        SCOPED_TRACE(i);
        SDL_Texture* texture = driver.getSurface(i)->texture;
        SDL_SetRenderTarget(renderer, texture);
        // begin comes before reach, and both before SDL's clear, so the raster is one obtained
        // while the texture still had its earlier pixels.
        targets.begin(renderer);
        DriverRaster raster = targets.reach(i, texture);
        ASSERT_TRUE(raster.pixels);
        ASSERT_EQ(raster.width, WIDTH);
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
        // SDL has now drawn behind the shadow's back. After yield, opening the same raster has to
        // fetch the clear: 10, 20, 30, 255 is 0x0A141EFF in RGBA8888.
        targets.yield(i);
        driver_raster_open(raster);
        ASSERT_TRUE(targets.held(i));
        EXPECT_EQ(raster.pixels[7], 0x0A141EFFu);
        raster.pixels[7] = 0x01020304u;
        targets.settle();
        std::vector<Uint32> words = batches();
        // Word 7 must be the one written to the shadow, and word 8 still SDL's clear; a shadow
        // given back with stale pixels would fail on the second.
        EXPECT_EQ(words[(size_t)i * WIDTH * HEIGHT + 7], 0x01020304u);
        EXPECT_EQ(words[(size_t)i * WIDTH * HEIGHT + 8], 0x0A141EFFu);
    }
}

// A target of another format, a streaming texture or no batch: SDL's.
TEST_F(RasterTest, OtherTargetsHaveNoShadow) {
    SDL_Renderer* renderer = driver.renderer();
    // Each texture fails on one point alone: this one is a target but in another format, the next
    // has the batches' format but is no target.
    SDL_Texture* other = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    SDL_Texture* streaming = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, 8, 8);
    ASSERT_TRUE(other && streaming);
    DriverRasterTargets targets;
    SDL_SetRenderTarget(renderer, other);
    targets.begin(renderer);
    EXPECT_FALSE(targets.reach(0, other).pixels);
    EXPECT_FALSE(targets.reach(1, streaming).pixels);
    SDL_SetRenderTarget(renderer, driver.getSurface(0)->texture);
    // The same texture is refused with an index one past the last batch and accepted with index 0,
    // so the index decides. Index 0 was refused for another texture above, and that must not
    // stick.
    EXPECT_FALSE(targets.reach(DRIVER_BATCH_COUNT, driver.getSurface(0)->texture).pixels);
    EXPECT_TRUE(targets.reach(0, driver.getSurface(0)->texture).pixels);
    SDL_DestroyTexture(other);
    SDL_DestroyTexture(streaming);
}

TEST_F(RasterTest, DrawsEveryKindAsSdlDoes) {
    unsigned seed = 1;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.kind);
        // Seeds count up from 1 along CASES, so a kind inserted in the middle changes the random
        // commands of all kinds after it.
        expectSame(c.kind, c.record, 4000, seed++);
        // An ASSERT inside expectSame leaves only that function, so the failure is looked up here
        // to stop at the first kind that differs.
        if (HasFailure()) return;
    }
}
