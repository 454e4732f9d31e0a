// Golden pixels: small scenes recorded, executed on the 160 x 128 canvas and
// read back as the window reads its batches, compared pixel for pixel with
// the reviewed pictures in pixels/. A scene that differs writes what it drew
// beside its reference as NAME.actual.png.
#include <lodepng.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "canvas_fixture.h"
#include "image.h"

namespace {

const float NaN = std::nanf("");
const Vec3F NO_TURN{0, 0, 0};

// A palette-indexed picture whose pixel (x, y) is value(x, y).
Image* indexed(int w, int h, const std::function<int(int, int)>& value) {
    Image* image = image_create();
    image->loadBlank(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->set(x, y, value(x, y));
    return image;
}

struct Scene {
    Image* pictures[4] = {};
    ~Scene() {
        for (Image* image : pictures)
            if (image) image_destroy(image);
    }
};

using Draw = std::function<void(CanvasFixture&, Scene&)>;

void cls_colour(CanvasFixture& f, Scene&) {
    f.driver.clearColor(Color4B{40, 90, 200, 0});
    f.driver.cls(1, -1);
    f.handOver();
    f.render();
}

void shapes(CanvasFixture& f, Scene&) {
    Color4B red{230, 30, 30, 255}, green{40, 200, 60, 255}, blue{50, 80, 240, 255}, yellow{250, 220, 40, 255};
    f.driver.rect(1, 4, 4, 36, 28, true, &red);
    f.driver.rect(2, 44, 4, 76, 28, false, &green);
    f.driver.circ(3, 100, 16, 12, true, &blue);
    f.driver.circ(4, 136, 16, 12, false, &yellow);
    f.driver.ellipse(5, 20, 52, 16, 8, true, &green);
    f.driver.ellipse(6, 60, 52, 16, 8, false, &red);
    Vec2F star[5] = {{100, 38}, {112, 66}, {86, 48}, {114, 48}, {88, 66}};
    f.driver.poly(7, star, 5, true, &yellow);
    Vec2F curve[4] = {{124, 66}, {130, 36}, {150, 36}, {156, 66}};
    f.driver.bezier(8, curve, 4, 20, &blue);
    for (int i = 0; i < 8; ++i) f.driver.plot(9, 4.0f + i * 4, 80, &yellow);
    Color4B grey{180, 180, 180, 255};
    f.driver.col(10, &grey);
    f.driver.rect(11, 4, 90, 60, 120, true, nullptr);  // the current colour, set just before
    f.driver.clip(12, 80, 90, 40, 20, true, true, false);
    f.driver.circ(13, 100, 100, 20, true, &red);  // clipped to 80..120 x 90..110
    f.driver.clip(14, 0, 0, 0, 0, true, true, true);
    f.driver.tri(15, nullptr, 0, 130, 120, 0, 0, 150, 90, 0, 0, 156, 120, 0, 0, true, &green, false, nullptr);
    f.handOver();
    f.render();
}

void lines(CanvasFixture& f, Scene&) {
    Color4B white{255, 255, 255, 255}, cyan{40, 220, 220, 255}, orange{250, 140, 20, 255};
    f.driver.line(1, 10, 10, 150, 30, 1.0f, &white);
    f.driver.line(2, 10, 40, 150, 60, 3.7f, &cyan);  // three pixels wide
    f.driver.line(3, 10, 70, 150, 100, 8.0f, &orange);
    f.driver.line(4, 20, 120, 20, 110, 1.0f, &white);
    f.handOver();
    f.render();
}

void arcs(CanvasFixture& f, Scene&) {
    Color4B white{255, 255, 255, 255}, pink{240, 90, 160, 255}, lime{160, 240, 60, 255};
    const float pi = 3.14159265f;
    f.driver.arc(1, 30, 40, 24, 0, pi / 2, false, false, &white);
    f.driver.arc(2, 80, 40, 24, 0, 1.0f, true, false, &pink);  // 0 to 57 degrees
    f.driver.arc(3, 130, 40, 24, pi, 1.5f * pi, true, true, &lime);
    f.driver.arc(4, 80, 100, 20, -pi / 4, pi / 4, true, true, &white);
    f.handOver();
    f.render();
}

// Pixel values 0 to 31 of one picture: a 16-colour palette repeats, so 19
// shows colour 3; colour 0 is transparent and shows the clear grey.
void palette_repetition(CanvasFixture& f, Scene& s) {
    s.pictures[0] = indexed(32, 1, [](int x, int) { return x; });
    unsigned id = f.driver.asyncGenerateQuantized(s.pictures[0], 0);
    f.driver.img(1, nullptr, id, 0, NaN, NaN, NaN, NaN, 0, 40, 160, 48, &NO_TURN, false, false);
    f.handOver();
    f.render();
}

// A sprite drawn once, then, the next frame, after colour 3 changed: the
// palette flag rebuilds its texture with the new colour.
void pal_then_sprite(CanvasFixture& f, Scene& s) {
    s.pictures[0] = indexed(16, 16, [](int x, int y) { return (x / 4 + y / 4) % 2 ? 3 : 5; });
    unsigned id = f.driver.asyncGenerateSpriteFrame(s.pictures[0], 0);
    auto sprite = [&](long call, float x) {
        f.driver.spr(call, nullptr, id, 16, 16, NaN, NaN, NaN, NaN, x, 40, 48, 48, &NO_TURN, false, false);
    };
    sprite(1, 16);
    f.handOver();
    f.render();
    Color4B purple{150, 40, 220, 255};
    f.driver.pal(2, 3, &purple, false);
    sprite(1, 16);
    sprite(3, 96);
    f.handOver();
    f.render();
}

// The built-in font, then a font cut from a 128 x 40 picture of 8 x 8
// cells where 'A' is a frame and 'B' a diagonal, made on the render side.
void text_with_font(CanvasFixture& f, Scene& s) {
    s.pictures[0] = indexed(128, 40, [](int x, int y) {
        int glyph = (y / 8) * 16 + x / 8, cx = x % 8, cy = y % 8;
        if (glyph == 'A') return (cx == 0 || cx == 7 || cy == 0 || cy == 7) ? 1 : 0;
        if (glyph == 'B') return cx == cy ? 1 : 0;
        return 0;
    });
    DriverQuantized* picture = driver_quantized_create();
    picture->image(s.pictures[0]);
    unsigned id = f.driver.asyncGenerateQuantized(s.pictures[0], 0);
    Color4B white{255, 255, 255, 255}, gold{250, 200, 40, 255};
    f.driver.font(1, nullptr, 0, true, 8, 8, 4);
    f.driver.text(2, 8, 16, "Hello 123", &white);
    f.driver.font(3, picture, id, true, 8, 8, 4);
    f.driver.text(4, 8, 48, "ABBA", &gold);
    f.driver.font(5, nullptr, 0, true, 8, 8, 4);
    f.driver.text(6, 8, 80, "AB", &white);
    f.handOver();
    f.render();
    picture->image(nullptr);
    driver_quantized_destroy(nullptr, picture, [](Driver*, DriverQuantized*) {});
}

// A 16 x 16 checker of colours 2 and 9 mapped onto two triangles of a
// quad; the second one listed the other way round draws only two-sided.
void textured_triangle(CanvasFixture& f, Scene& s) {
    s.pictures[0] = indexed(16, 16, [](int x, int y) { return (x / 4 + y / 4) % 2 ? 2 : 9; });
    unsigned id = f.driver.asyncGenerateQuantized(s.pictures[0], 0);
    f.driver.tri(1, nullptr, id, 10, 10, 0, 0, 10, 70, 0, 1, 70, 10, 1, 0, true, nullptr, false, nullptr);
    f.driver.tri(2, nullptr, id, 70, 10, 1, 0, 70, 70, 1, 1, 10, 70, 0, 1, true, nullptr, true, nullptr);
    f.driver.tri(3, nullptr, id, 90, 20, 0, 0, 150, 20, 1, 0, 120, 110, 0.5f, 1, true, nullptr, false, nullptr);
    f.driver.tri(4, nullptr, id, 80, 100, 0, 0, 100, 120, 0, 1, 200, 100, 1, 0, true, nullptr, true, nullptr);
    f.handOver();
    f.render();
}

// All five batches take part; where batches 1 to 4 drew nothing they are
// transparent and batch 0 shows through.
void batches(CanvasFixture& f, Scene& s) {
    f.driver.setRendererOrderBy("all");
    s.pictures[0] = indexed(8, 8, [](int, int) { return 7; });
    unsigned id = f.driver.asyncGenerateQuantized(s.pictures[0], 0);
    Color4B red{230, 30, 30, 255};
    f.driver.cls(1, -1);
    f.driver.rect(2, 60, 30, 120, 90, true, &red);  // batch 4, on top
    f.driver.img(3, nullptr, id, 0, NaN, NaN, NaN, NaN, 20, 20, 100, 40, &NO_TURN, false, false);  // batch 0
    f.driver.img(4, nullptr, id, 1, NaN, NaN, NaN, NaN, 40, 70, 100, 40, &NO_TURN, false, true);   // batch 1
    f.handOver();
    f.render();
}

// A true-colour picture whose alpha rises from left to right, drawn over
// opaque shapes at its size, scaled, flipped and turned, and into an empty
// batch that the composition then blends: every blend of a picture's
// partial alpha, onto opaque and onto transparent pixels.
void translucent_pictures(CanvasFixture& f, Scene& s) {
    f.driver.setRendererOrderBy("all");
    s.pictures[0] = image_create();
    s.pictures[0]->loadBlank(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            s.pictures[0]->set(x, y, Color4B{(std::uint8_t)(x * 16), (std::uint8_t)(200 - y * 8), 90,
                                             (std::uint8_t)(x * 17)});
    unsigned id = f.driver.asyncGenerateTrueColor(s.pictures[0]);
    // The opaque ground: pictures too, as shapes go to the top batch.
    s.pictures[1] = indexed(2, 1, [](int x, int) { return x ? 12 : 3; });
    unsigned ground = f.driver.asyncGenerateQuantized(s.pictures[1], 0);
    f.driver.img(1, nullptr, ground, 0, NaN, NaN, NaN, NaN, 0, 0, 160, 64, &NO_TURN, false, false);
    Vec3F turn{0.5f, 0.5f, 30.0f};
    auto picture = [&](long call, int batch, float x, float y, float size, const Vec3F& rotation, bool flip) {
        f.driver.truecolor(call, nullptr, id, batch, NaN, NaN, NaN, NaN, x, y, size, size, &rotation, flip, false);
    };
    picture(3, 0, 4, 4, 16, NO_TURN, false);
    picture(4, 0, 24, 4, 48, NO_TURN, false);
    picture(5, 0, 4, 60, 32, NO_TURN, true);
    picture(6, 0, 90, 10, 40, turn, false);
    picture(7, 1, 60, 70, 64, NO_TURN, false);
    f.handOver();
    f.render();
}

// A rectangle at x 10 one frame and x 90 the next, drawn halfway.
void interpolated(CanvasFixture& f, Scene&) {
    Color4B white{255, 255, 255, 255};
    f.driver.rect(1, 10, 40, 30, 60, true, &white);
    f.handOver();
    f.driver.rect(1, 90, 40, 110, 60, true, &white);
    f.handOver();
    f.render(0.5);
}

const std::map<std::string, Draw>& scenes() {
    static const std::map<std::string, Draw> all = {
        {"cls", cls_colour},
        {"shapes", shapes},
        {"lines", lines},
        {"arcs", arcs},
        {"palette_repetition", palette_repetition},
        {"pal_then_sprite", pal_then_sprite},
        {"text_with_font", text_with_font},
        {"textured_triangle", textured_triangle},
        {"batches", batches},
        {"interpolated", interpolated},
        {"translucent_pictures", translucent_pictures},
    };
    return all;
}

struct Pixels : CanvasFixture, ::testing::WithParamInterface<std::string> {};

}  // namespace

TEST_P(Pixels, MatchesItsReference) {
    Scene scene;
    scenes().at(GetParam())(*this, scene);
    expect_reference_picture(ORVANE_PIXELS_DIR, GetParam(), readBack(), WIDTH, HEIGHT);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Pixels, ::testing::Values("cls", "shapes", "lines", "arcs", "palette_repetition",
                                                           "pal_then_sprite", "text_with_font", "textured_triangle",
                                                           "batches", "interpolated", "translucent_pictures"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Facts the pictures show, checked by value so that a reviewer need not
// count pixels.
struct KnownPixels : CanvasFixture {
    std::vector<std::uint8_t> draw(const std::string& name) {
        Scene scene;
        scenes().at(name)(*this, scene);
        return readBack();
    }
};

TEST_F(KnownPixels, HalfwayBetweenTwoFrames) {
    std::vector<std::uint8_t> rgba = draw("interpolated");
    Color4B white{255, 255, 255, 255}, grey{128, 128, 128, 255};
    struct Case {
        int x;
        Color4B color;
    } cases[] = {{49, grey}, {50, white}, {70, white}, {71, grey}, {15, grey}, {95, grey}};
    for (const Case& c : cases) EXPECT_EQ(at(rgba, c.x, 50), c.color) << "x " << c.x;
}

TEST_F(KnownPixels, SixteenColoursRepeatAndColourZeroIsTransparent) {
    std::vector<std::uint8_t> rgba = draw("palette_repetition");
    auto column = [](int value) { return value * 5 + 2; };  // 32 values over 160 pixels
    EXPECT_EQ(at(rgba, column(19), 60), at(rgba, column(3), 60));
    EXPECT_EQ(at(rgba, column(31), 60), at(rgba, column(15), 60));
    EXPECT_FALSE(at(rgba, column(4), 60) == at(rgba, column(3), 60));
    EXPECT_EQ(at(rgba, column(16), 60), (Color4B{128, 128, 128, 255}));
    EXPECT_EQ(at(rgba, column(16), 10), (Color4B{128, 128, 128, 255})) << "nothing drawn above";
}

TEST_F(KnownPixels, EmptyBatchesAreTransparent) {
    std::vector<std::uint8_t> rgba = draw("batches");
    Color4B grey{128, 128, 128, 255};
    EXPECT_EQ(at(rgba, 5, 5), grey) << "nothing drawn: batch 0's clear shows";
    EXPECT_EQ(at(rgba, 90, 60), (Color4B{230, 30, 30, 255})) << "batch 4 on top";
    EXPECT_EQ(at(rgba, 25, 25), at(rgba, 135, 105)) << "the same picture in batches 0 and 1";
    EXPECT_FALSE(at(rgba, 25, 25) == grey);
}
