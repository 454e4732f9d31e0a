// Execution details the golden pictures do not pin down: clearing batches,
// picture sizes, textured triangles' winding, texel lookup and clipping,
// and commands that must draw nothing.
#include <cmath>

#include "canvas_fixture.h"
#include "image.h"

namespace {

// Stands for a value that is not given, in sizes and source rectangles as well as positions.
const float NaN = std::nanf("");
// What untouched canvas reads back as. Its red and blue are equal, so exchanging them would not
// show.
const Color4B GREY{128, 128, 128, 255};

struct ExecuteTest : CanvasFixture {
    std::vector<Image*> pictures;
    // The driver was given bare pointers to these images, so they are destroyed only after the
    // base fixture has finished its own teardown.
    void TearDown() override {
        CanvasFixture::TearDown();
        for (Image* image : pictures) image_destroy(image);
    }
    // A palette-indexed picture whose pixel (x, y) is value(x, y), as a
    // quantized renderable.
    unsigned picture(int w, int h, int (*value)(int, int)) {
        Image* image = image_create();
        image->loadBlank(w, h, 8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image->set(x, y, value(x, y));
        pictures.push_back(image);
        return driver.asyncGenerateQuantized(image, 0);
    }
    // What palette colour i looks like in the read-back: colours reach SDL
    // as stored, so red and blue come back exchanged.
    static Color4B shown(int i) {
        // Only palette colours need this exchange; a colour passed with a command is compared as
        // it was given.
        Color4B c = paletteColor(i);
        return Color4B{c.b, c.g, c.r, c.a};
    }
    // Counts over the whole canvas, so a stray pixel outside the expected shape fails a test too.
    int count(const std::vector<std::uint8_t>& rgba, Color4B color) {
        int n = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) n += at(rgba, x, y) == color;
        return n;
    }
    void frame() {
        handOver();
        render();
    }
};

}  // namespace

TEST_F(ExecuteTest, ClsOutsideTheBatchesClearsThoseTakingPart) {
    for (const char* order : {"nil", "all"}) {
        driver.setRendererOrderBy(order);
        driver.autoClear(false);
        Color4B red{255, 0, 0, 255};
        // All five batches start out blue, so one that cls fails to clear would be seen.
        for (int i = 0; i < 5; ++i) {
            driver.prepareSurface(i);
            SDL_SetRenderDrawColor(driver.renderer(), 0, 0, 255, 255);
            SDL_RenderClear(driver.renderer());
        }
        driver.cls(1, 7);
        driver.rect(2, 0, 0, 4, 4, true, &red);  // batch 4 while all batches take part
        frame();
        std::vector<std::uint8_t> rgba = readBack();
        EXPECT_EQ(at(rgba, 50, 50), GREY) << order << ": batch 0 cleared to the clear colour";
        // Both points matter: (2, 2) lies in the rectangle, while (20, 20) lies outside it and
        // would be blue if a batch above batch 0 had kept its fill.
        if (std::string(order) == "all") {
            EXPECT_EQ(at(rgba, 2, 2), red);
            EXPECT_EQ(at(rgba, 20, 20), GREY) << "the other batches cleared transparent";
        }
    }
}

TEST_F(ExecuteTest, PicturesKeepTheirSizeUnlessAllFourValuesAreGiven) {
    unsigned id = picture(8, 4, [](int, int) { return 3; });
    Vec3F none{0, 0, 0};
    // The target height 40 comes without a width, so it is ignored and the picture keeps its 8 x
    // 4, covering x 10 to 17 and y 10 to 13.
    driver.img(1, nullptr, id, 0, NaN, NaN, NaN, NaN, 10, 10, NaN, 40, &none, false, false);
    // All four values of both rectangles are given, so this one is scaled and ends at (119, 29).
    driver.img(2, nullptr, id, 0, 0, 0, 4, 4, 100, 10, 20, 20, &none, false, false);
    driver.img(3, nullptr, 999, 0, NaN, NaN, NaN, NaN, 0, 0, NaN, NaN, &none, false, false);  // no such renderable
    driver.img(4, nullptr, id, 0, NaN, NaN, NaN, NaN, NaN, 60, NaN, NaN, &none, false, false);  // no position
    frame();
    std::vector<std::uint8_t> rgba = readBack();
    EXPECT_EQ(count(rgba, shown(3)), 8 * 4 + 20 * 20) << "the texture's own 8 x 4, then 4 x 4 scaled to 20 x 20";
    EXPECT_EQ(at(rgba, 17, 13), shown(3));
    EXPECT_EQ(at(rgba, 18, 13), GREY);
    EXPECT_EQ(at(rgba, 119, 29), shown(3));
}

TEST_F(ExecuteTest, FlipsMirrorThePicture) {
    // The four pixels are 1 2 over 3 4, so the top left one alone tells which way a picture was
    // turned: 3 after a vertical flip, 2 after a horizontal one.
    unsigned id = picture(2, 2, [](int x, int y) { return 1 + x + 2 * y; });
    Vec3F none{0, 0, 0};
    driver.spr(1, nullptr, id, 2, 2, NaN, NaN, NaN, NaN, 10, 10, NaN, NaN, &none, false, false);
    driver.spr(2, nullptr, id, 2, 2, NaN, NaN, NaN, NaN, 20, 10, NaN, NaN, &none, false, true);
    driver.spr(3, nullptr, id, 2, 2, NaN, NaN, NaN, NaN, 30, 10, NaN, NaN, &none, true, false);
    frame();
    std::vector<std::uint8_t> rgba = readBack();
    EXPECT_EQ(at(rgba, 10, 10), shown(1));
    EXPECT_EQ(at(rgba, 20, 10), shown(3)) << "flipped vertically";
    EXPECT_EQ(at(rgba, 30, 10), shown(2)) << "flipped horizontally";
}

TEST_F(ExecuteTest, QuadsAndShapesThatDrawNothing) {
    // Quad 1 names a picture, so the white passed with it must not show. Quad 2 has no picture and
    // includes both its edges, 60 to 80 and 10 to 30, hence 21 * 21 = 441 pixels. In each later
    // command one NaN is enough to drop the whole shape.
    unsigned id = picture(2, 2, [](int, int) { return 4; });
    Color4B white{255, 255, 255, 255};
    driver.quad(1, nullptr, id, 0, 0, 0, 0, 50, 0, 1, 0, 50, 50, 1, 1, 0, 50, 0, 1, true, &white);
    driver.quad(2, nullptr, 0, 60, 10, 0, 0, 80, 10, 0, 0, 80, 30, 0, 0, 60, 30, 0, 0, true, &white);
    driver.rect(3, NaN, 0, 100, 100, true, &white);
    driver.line(4, 0, 0, NaN, 100, 1, &white);
    driver.circ(5, 80, 80, NaN, true, &white);
    driver.tri(6, nullptr, 0, 0, 0, 0, 0, NaN, 50, 0, 0, 50, 0, 0, 0, true, &white, true, nullptr);
    frame();
    EXPECT_EQ(count(readBack(), white), 21 * 21) << "only the untextured quad";
}

// The rasterizer: winding, texel lookup along rows, the canvas and clip
// limits, and the current colour of plain triangles.
TEST_F(ExecuteTest, TexturedTriangles) {
    // Texel (0, 1) is marked because u = 1, v = 0 leads to texel 1 * 16 = 16, which is column 0 of
    // row 1.
    unsigned id = picture(16, 16, [](int x, int y) { return x == 0 && y == 1 ? 6 : (x == 15 && y == 15 ? 7 : 2); });
    // Counter-clockwise on screen (negative area): drawn as listed.
    driver.tri(1, nullptr, id, 10, 10, 0, 0, 10, 26, 0, 1, 26, 10, 1, 0, true, nullptr, false, nullptr);
    // The same, listed the other way: only two-sided, and then the same.
    driver.tri(2, nullptr, id, 40, 10, 0, 0, 56, 10, 1, 0, 40, 26, 0, 1, true, nullptr, false, nullptr);
    // The edges (16, 0) and (0, 16) give a cross product of 256, where triangle 1 has -256; the
    // two-sided flag is what lets this one through.
    driver.tri(3, nullptr, id, 70, 10, 0, 0, 86, 10, 1, 0, 70, 26, 0, 1, true, nullptr, true, nullptr);
    driver.tri(4, nullptr, id, 100, 10, 0, 0, 110, 20, 0, 0, 120, 30, 0, 0, true, nullptr, true, nullptr);  // a line
    frame();
    std::vector<std::uint8_t> rgba = readBack();
    EXPECT_EQ(at(rgba, 10, 10), shown(2));
    EXPECT_EQ(at(rgba, 26, 10), shown(6)) << "u = 1 on a 16-wide row is the first texel of the next row";
    EXPECT_EQ(at(rgba, 48, 12), GREY) << "one-sided, wound the other way";
    EXPECT_EQ(at(rgba, 78, 12), at(rgba, 18, 12));
    EXPECT_EQ(at(rgba, 86, 10), shown(6));
    EXPECT_EQ(at(rgba, 110, 20), GREY) << "collinear vertices draw nothing";
    // Triangle 3 is triangle 1 moved 60 to the right, and x + y <= 16 visits each of its pixels,
    // the long edge included.
    for (int x = 0; x <= 16; ++x)
        for (int y = 0; y <= 16 - x; ++y)
            ASSERT_EQ(at(rgba, 70 + x, 10 + y), at(rgba, 10 + x, 10 + y)) << "two-sided looks the same";
}

TEST_F(ExecuteTest, TrianglesStayInsideTheCanvasAndTheClip) {
    unsigned id = picture(4, 4, [](int, int) { return 5; });
    // Coordinates of this size do not fit an int, so the limits have to be cut to the canvas
    // before pixels are counted off.
    driver.tri(1, nullptr, id, -1e30f, -1e30f, 0, 0, -1e30f, 1e30f, 0, 1, 1e30f, 0, 1, 0, true, nullptr, false,
               nullptr);
    frame();
    EXPECT_EQ(count(readBack(), shown(5)), WIDTH * HEIGHT) << "a huge triangle covers the canvas, no more";

    // The next triangle covers the whole rectangle: its far corner (29, 34) gives 29 / 160 + 34 /
    // 128, about 0.45, which is below 1. The clip alone therefore decides the 50 pixels.
    driver.clip(2, 20, 30, 10, 5, true, false, false);
    driver.tri(3, nullptr, id, 0, 0, 0, 0, 0, 128, 0, 1, 160, 0, 1, 0, true, nullptr, false, nullptr);
    Color4B current{9, 99, 199, 255};
    driver.col(4, &current);
    // Lifts the clip; otherwise the triangle at (100, 100) would fall outside the 10 x 5 rectangle
    // and not be drawn.
    driver.clip(5, 0, 0, 0, 0, true, false, true);
    driver.tri(6, nullptr, 0, 100, 100, 0, 0, 100, 120, 0, 0, 120, 100, 0, 0, true, nullptr, false, nullptr);
    frame();
    std::vector<std::uint8_t> rgba = readBack();
    EXPECT_EQ(count(rgba, shown(5)), 10 * 5) << "the clip rectangle, 10 x 5";
    EXPECT_EQ(at(rgba, 20, 30), shown(5));
    EXPECT_EQ(at(rgba, 19, 30), GREY);
    EXPECT_EQ(at(rgba, 105, 105), current) << "a plain triangle without colour takes the current one";
}
