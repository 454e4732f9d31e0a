// One frame of each side in a real window (run under xvfb-run with Mesa's
// software GL, see driver_frame.sh): the render side's frame for a full
// array of 10,000 or 65,535 shapes (swap, blending with the previous array,
// execution on the batch surface, the read-back and upload a GUI layer
// does, and the present), and the script side's sync (input and array
// hand-over) after the same number of recorded commands. The counters
// split the render frame into its phases, in milliseconds per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "driver_sdl.h"
#include "driver_sdl_present.h"
#include "lmp_interpreter.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A powered-on driver with its window and batch surfaces, made once.
DriverSdl* window_driver() {
    static DriverSdl* driver = [] {
        driver_open(nullptr);
        driver_sdl_open();
        DriverConfig config;
        Driver* made = driver_sdl_create(false, true, nullptr, nullptr, nullptr, &config);
        driver_sdl_power_on(made, false);
        made->interpreting().notify();  // no boot program to wait for
        driver_sdl_splash(made);
        made->posted(true);
        return static_cast<DriverSdl*>(made);
    }();
    return driver;
}

// A frame of shapes from 64 call sites, moved a little each frame so that
// every command blends with its match in the previous frame.
void record_frame(DriverSdl& driver, int count, int frame, const std::string& label) {
    Color4B colour{(Uint8)(frame * 7), 200, 40, 255};
    Vec2F points[5] = {{0, 0}, {10, 0}, {12, 8}, {5, 12}, {-2, 8}};
    for (int i = 0; i < count; ++i) {
        long site = 0x1000 + (i % 64) * 16;
        float x = (float)((i + frame) % 160), y = (float)(i % 128);
        switch (i % 6) {
            case 0: driver.rect(site, x, y, x + 8, y + 8, true, &colour); break;
            case 1: driver.circ(site, x, y, 6, true, nullptr); break;
            case 2: driver.line(site, x, y, x + 20, y + 3, 1.0f, &colour); break;
            case 3: driver.text(site, x, y, label, nullptr); break;
            case 4:
                driver.tri(site, nullptr, 0, x, y, 0, 0, x + 10, y, 1, 0, x, y + 10, 0, 1, true, &colour, false,
                           nullptr);
                break;
            default: driver.poly(site, points, 5, true, &colour); break;
        }
    }
}

void BM_RenderFrame(benchmark::State& state) {
    DriverSdl& driver = *window_driver();
    int count = (int)state.range(0);
    driver.fps(60, 30);
    driver.clear();
    driver.handOverArray();
    std::string label = "SCORE 000123";
    int width = 0, height = 0;
    SDL_GetWindowSize(driver.window(), &width, &height);
    double execute = 0, upload = 0, present = 0;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        record_frame(driver, count, ++frame, label);
        driver.handOverArray();
        unsigned long long now = lmp_timestamp() + 1000000000ull;  // the new array is due
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        DriverInputTypes types = DRIVER_INPUT_NONE;
        driver.update(now, 1.0 / 60, types);
        Clock::time_point executed = Clock::now();
        DriverSurface& canvas = *driver.getSurface(0);
        SDL_SetRenderTarget(driver.renderer(), canvas.texture);
        driver.renderSurface(canvas);
        SDL_SetRenderTarget(driver.renderer(), nullptr);
        Clock::time_point uploaded = Clock::now();
        driver_sdl_present(&driver, canvas, SDL_Rect{0, 0, width, height});
        Clock::time_point presented = Clock::now();
        execute += ms(start, executed);
        upload += ms(executed, uploaded);
        present += ms(uploaded, presented);
    }
    double frames = (double)state.iterations();
    state.counters["swap_execute_ms"] = execute / frames;
    state.counters["readback_upload_ms"] = upload / frames;
    state.counters["present_ms"] = present / frames;
}
BENCHMARK(BM_RenderFrame)->Arg(10000)->Arg(65535)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// sync with an interval too short to sleep: what handing a frame over costs
// the script side (the commands were recorded before, outside the timing).
void BM_ScriptHandOver(benchmark::State& state) {
    DriverSdl& driver = *window_driver();
    int count = (int)state.range(0);
    driver.clear();
    driver.fps(1e9f, 1e9f);
    driver.sync(nullptr);
    std::string label = "SCORE 000123";
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        record_frame(driver, count, ++frame, label);
        state.ResumeTiming();
        driver.sync(nullptr);
        state.PauseTiming();
        driver.swapArrays();  // the render side's part, outside the timing
        state.ResumeTiming();
    }
}
// Recording a frame takes far longer than handing it over: a fixed count of
// frames keeps the run short.
BENCHMARK(BM_ScriptHandOver)->Arg(0)->Arg(10000)->Arg(65535)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
