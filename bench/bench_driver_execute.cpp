// Executing one full command array (65,535 commands) of each kind on the
// 160 x 128 canvas with the software renderer: the render side's work per
// frame, without the window's presentation.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

#include "driver_records.h"
#include "driver_sdl.h"
#include "image.h"

namespace {

// Records a full array of one kind of drawing command, then times executing that array again and
// again. Each BM_ function passes a recorder to run, which builds a Canvas, lets it fill the
// driver's arrays, and repeats only the preparing, executing and flushing. Recording is therefore
// never part of the time. The recorders derive position and variation from the command's index
// alone, so every run draws the same picture.
const float NaN = std::nanf("");
const Vec3F NO_TURN{0, 0, 0};

using Recorder = std::function<void(DriverSdl&, int i, unsigned picture)>;

// Owns the picture and keeps the driver open for one run. The palette and the picture are ready
// before any command is recorded, since the sprite and triangle recorders need the picture's
// number.
struct Canvas {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    Image* image = image_create();
    unsigned picture = 0;

    Canvas() {
        driver.openHeadless();
        Color4B* colors = driver_palette_create(16);
        // Sixteen distinct colours: index 0 is (0, 255, 40) and index 15 is (240, 15, 40). The
        // picture below uses just these indices, as its values are taken modulo 16.
        for (int i = 0; i < 16; ++i)
            colors[i] = Color4B{(std::uint8_t)(i * 16), (std::uint8_t)(255 - i * 16), 40, 255};
        driver.addPalette(colors);
        image->loadBlank(16, 16, 8);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) image->set(x, y, (x + y) % 16);
        // This call only asks for the picture and returns its number; the request is processed on
        // the next line, before anything draws with it.
        picture = driver.asyncGenerateQuantized(image, 0);
        driver.processRenderableRequest();
    }
    ~Canvas() {
        // The driver is closed before the image it was given is destroyed.
        driver.closeHeadless();
        driver.clearPalette();
        image_destroy(image);
    }
    // A full array made current after the same one, which is matched
    // against while interpolating.
    void fill(const Recorder& record, bool interpolate) {
        driver.setRendererInterpolator(interpolate ? "linear" : "nil");
        driver.handOverArray();
        for (int frame = 0; frame < 2; ++frame) {
            for (int i = 0; i < (int)CMD_ARRAY_LIMIT; ++i) record(driver, i, picture);
            driver.handOverArray();
            driver.swapArrays();
        }
    }
};

// Since 7 shares no factor with 150, the positions visit every column from 0 to 149 before
// repeating; i = 22 gives 154 % 150 = 4. A shape 8 wide from the last column ends at 157, still on
// the canvas.
float x_of(int i) { return (float)((i * 7) % 150); }
float y_of(int i) { return (float)((i * 13) % 118); }

void run(benchmark::State& state, const Recorder& record, bool interpolate = false) {
    Canvas canvas;
    canvas.fill(record, interpolate);
    for (auto _ : state) {
        canvas.driver.prepareSurfaces();
        canvas.driver.executeCommands(0.5);
        // SDL may queue draw calls until a flush, so without this some of the drawing would fall
        // outside the pass that issued it.
        SDL_RenderFlush(canvas.driver.renderer());
    }
}

void rects(DriverSdl& d, int i, unsigned) {
    // The cast keeps the low eight bits, so red cycles every 256 commands: i = 300 gives 44.
    Color4B c{(std::uint8_t)i, 90, 200, 255};
    d.rect(i % 64, x_of(i), y_of(i), x_of(i) + 8, y_of(i) + 8, i & 1, &c);
}
void circles(DriverSdl& d, int i, unsigned) { d.circ(i % 64, x_of(i), y_of(i), 5, i & 1, nullptr); }
void lines(DriverSdl& d, int i, unsigned) {
    // Odd commands are 1 wide and even ones 3, so both widths are in the measure.
    d.line(i % 64, x_of(i), y_of(i), x_of(i) + 10, y_of(i) + 4, (i & 1) ? 1.0f : 3.0f, nullptr);
}
void texts(DriverSdl& d, int i, unsigned) { d.text(i % 64, x_of(i), y_of(i), "HI 42", nullptr); }
void plots(DriverSdl& d, int i, unsigned) { d.plot(i % 64, x_of(i), y_of(i), nullptr); }
void sprites(DriverSdl& d, int i, unsigned picture) {
    d.spr(i % 64, nullptr, picture, 16, 16, NaN, NaN, NaN, NaN, x_of(i), y_of(i), NaN, NaN, &NO_TURN, false, false);
}
// Frames of 8 x 8 cut from the picture as from a sprite sheet.
void sprites_8x8(DriverSdl& d, int i, unsigned picture) {
    // The source's left edge alternates between 0 and 8, which takes the two upper quarters of the
    // 16 x 16 picture in turn.
    d.spr(i % 64, nullptr, picture, 8, 8, (float)(i % 2 * 8), 0, 8, 8, x_of(i), y_of(i), 8, 8, &NO_TURN, false, false);
}
void textured_triangles(DriverSdl& d, int i, unsigned picture) {
    float x = x_of(i), y = y_of(i);
    d.tri(i % 64, nullptr, picture, x, y, 0, 0, x, y + 10, 0, 1, x + 10, y, 1, 0, true, nullptr, false, nullptr);
}
void mixed_shapes(DriverSdl& d, int i, unsigned picture) {
    // As 5 is odd, each kind meets both even and odd i, and so both variants of the recorders that
    // test i & 1.
    switch (i % 5) {
        case 0: rects(d, i, picture); break;
        case 1: circles(d, i, picture); break;
        case 2: lines(d, i, picture); break;
        case 3: plots(d, i, picture); break;
        default: {
            float x = x_of(i), y = y_of(i);
            Vec2F points[4] = {{x, y}, {x + 6, y}, {x + 8, y + 6}, {x, y + 5}};
            d.poly(i % 64, points, 4, true, nullptr);
        }
    }
}

void BM_Rects(benchmark::State& s) { run(s, rects); }
void BM_Circles(benchmark::State& s) { run(s, circles); }
void BM_Lines(benchmark::State& s) { run(s, lines); }
void BM_Texts(benchmark::State& s) { run(s, texts); }
void BM_Plots(benchmark::State& s) { run(s, plots); }
void BM_Sprites(benchmark::State& s) { run(s, sprites); }
void BM_Sprites8x8(benchmark::State& s) { run(s, sprites_8x8); }
void BM_TexturedTriangles(benchmark::State& s) { run(s, textured_triangles); }
void BM_MixedShapes(benchmark::State& s) { run(s, mixed_shapes); }
// Differs from BM_MixedShapes only in the interpolator, so the gap between the two is the cost of
// matching and blending.
void BM_MixedShapesInterpolated(benchmark::State& s) { run(s, mixed_shapes, true); }

BENCHMARK(BM_Rects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Circles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites8x8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedShapesInterpolated)->Unit(benchmark::kMillisecond);

}  // namespace
