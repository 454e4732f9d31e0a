// One frame of the driver's code-edit control filling 640 x 480 on the
// software renderer: over a 10,000-line source, and scrolled to the middle
// of a 200,000-character line.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>

#include <string>

#include "code_edit_control.h"
#include "driver_sdl.h"

namespace {

// Measures the steady cost of drawing an editor control with no visible window. Both benchmarks go
// through frames, which opens a control on one driver shared for the whole run, updates it until
// colouring has settled, scrolls it and then times further updates. The driver is set up on first
// use and the control is closed after each run.
struct Headless {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    Headless() {
        // SDL reads this variable when video starts, so it must be set before SDL_Init.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        driver.canvasWidth(640);
        driver.canvasHeight(480);
        driver.openHeadless();
        gfxPrimitivesSetFont(nullptr, 0, 0);
    }
};

void frames(benchmark::State& state, const std::string& source, float scrollX) {
    static Headless headless;
    DriverCodeEdit* control = driver_sdl_code_edit_open(&headless.driver);
    control->text(source.c_str(), 0);
    Vec4F rect{0, 0, 640, 480};
    for (int i = 0; i < 200; ++i) control->update(&headless.driver, 0, nullptr, &rect, nullptr);  // colouring done
    static_cast<CodeEditImpl*>(control)->setScrollX(scrollX);
    for (auto _ : state) control->update(&headless.driver, 0, nullptr, &rect, nullptr);
    driver_sdl_code_edit_close(control);
}

void BM_ControlFrameOverTenThousandLines(benchmark::State& state) {
    std::string source;
    for (int i = 0; i < 10000; ++i)
        source += "    int value" + std::to_string(i) + " = compute(" + std::to_string(i) + ", \"text\"); // note\n";
    frames(state, source, 0);
}
BENCHMARK(BM_ControlFrameOverTenThousandLines)->Unit(benchmark::kMillisecond);

void BM_ControlFrameInTheMiddleOfALongLine(benchmark::State& state) {
    std::string line;
    for (int i = 0; i < 200000; ++i) line += static_cast<char>('a' + (i * 7) % 26);
    // The offset is in pixels: 100,000 characters of 8 pixels each is 800,000, half of the line's
    // width.
    frames(state, line, 100000 * 8);
}
BENCHMARK(BM_ControlFrameInTheMiddleOfALongLine)->Unit(benchmark::kMillisecond);

}  // namespace
