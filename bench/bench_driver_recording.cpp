// Recording a full command array per script frame: 65,535 mixed drawing
// calls (shapes, text, sprites, triangles, pictures) under a camera and a
// clip, then the hand-over that starts the next frame, as the script side
// does it. Every heap allocation of the process is counted by standing in
// for the C library's entry points; the steady state must make none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "driver_sdl.h"
#include "heap_counter.h"


namespace {

const float NaN = std::nanf("");

// One script frame: the calls come from 64 call sites, so occurrences count
// up as a game's loops make them.
void record_frame(DriverSdl& driver, const std::string& label) {
    Color4B red{255, 0, 0, 255};
    Vec2F points[5] = {{0, 0}, {10, 0}, {12, 8}, {5, 12}, {-2, 8}};
    Vec3F turn{0.5f, 0.5f, 30.0f};
    int sprite = 0;
    for (int i = 0; i < (int)CMD_ARRAY_LIMIT; ++i) {
        long site = 0x1000 + (i % 64) * 16;
        float x = (float)(i % 160), y = (float)(i % 128);
        switch (i % 8) {
            case 0: driver.rect(site, x, y, x + 8, y + 8, i & 1, &red); break;
            case 1: driver.circ(site, x, y, 6, true, nullptr); break;
            case 2: driver.line(site, x, y, x + 20, y + 3, 1.0f, &red); break;
            case 3: driver.text(site, x, y, label, nullptr); break;
            case 4:
                driver.spr(site, reinterpret_cast<DriverSprite*>(&sprite), 1, 16, 16, NaN, NaN, NaN, NaN, x, y, NaN,
                           NaN, &turn, false, false);
                break;
            case 5:
                driver.tri(site, nullptr, 2, x, y, 0, 0, x + 10, y, 1, 0, x, y + 10, 0, 1, true, nullptr, false,
                           nullptr);
                break;
            case 6: driver.poly(site, points, 5, true, &red); break;
            default:
                driver.img(site, nullptr, 3, 0, NaN, NaN, NaN, NaN, x, y, 16, 16, &turn, false, false);
                break;
        }
    }
}

void BM_RecordFullArray(benchmark::State& state) {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    // The render side's sorting for interpolation is not the script side's
    // cost.
    driver.setRendererInterpolator("nil");
    driver.camera(1, 3, 4);
    driver.clip(2, 0, 0, 160, 128, true, true, false);
    std::string label = "SCORE 000123";
    driver.handOverArray();
    // Until every array of the rotation has grown to a full frame's size.
    for (int i = 0; i < 8; ++i) {
        record_frame(driver, label);
        driver.handOverArray();
        driver.swapArrays();
    }
    std::uint64_t before = heap_calls;
    for (auto _ : state) {
        record_frame(driver, label);
        driver.handOverArray();
        driver.swapArrays();
        benchmark::ClobberMemory();
    }
    double frames = (double)state.iterations();
    if (heap_counted) state.counters["allocations_per_frame"] = (double)(heap_calls - before) / frames;
    state.counters["per_command"] = benchmark::Counter((double)CMD_ARRAY_LIMIT * frames,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordFullArray)->Unit(benchmark::kMillisecond);

}  // namespace
