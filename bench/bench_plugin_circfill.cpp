// A script frame of 10,000 circfill calls from BASIC through the drawing
// plugin (the host's table, the plugin's argument steps, one virtual call
// that records a command on the windowless driver), beside the same loop
// calling a native function that pops the same arguments and does nothing
// else: the difference is what the plugin and the recording add to the
// call itself. Each iteration is one frame; the frame's array is handed
// over between iterations, outside the timing.
#include <benchmark/benchmark.h>

#include <string>

#include "driver_sdl.h"
#include "headless_host.h"
#include "lmp_interpreter.h"

namespace {

constexpr int CALLS = 10000;

// Pops the four arguments circfill takes (three numbers and a value) and
// drops them.
int nothing(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    float x = 0, y = 0, r = 0;
    lm_value_t colour;
    if (int result = lm_pop_real(s, l, &x)) return result;
    if (int result = lm_pop_real(s, l, &y)) return result;
    if (int result = lm_pop_real(s, l, &r)) return result;
    if (int result = lm_pop_value(s, l, &colour)) return result;
    return lm_attempt_func_end(s, l);
}

std::string frame_of(const char* function) {
    return "c = rgba(250, 220, 40, 255)\nFOR i = 1 TO " + std::to_string(CALLS) + "\n  " + function +
           " i MOD 160, 64, 3, c\nNEXT\n";
}

void run_frames(benchmark::State& state, const char* function) {
    headless_open_process();
    LMPInterpreter* p = headless_open(true);
    lm_register_func(lmp_get_interpreter(p), "nothing", nothing);
    auto* driver = static_cast<DriverSdl*>(DriverManager::instance()->getMain());
    driver->setRendererInterpolator("nil");
    driver->handOverArray();
    std::string program = frame_of(function);
    if (lmp_load_string(p, program.c_str(), true) != LM_FUNC_OK) state.SkipWithError("the frame does not load");
    for (auto _ : state) {
        lmp_run(p);
        state.PauseTiming();
        driver->handOverArray();
        driver->swapArrays();
        state.ResumeTiming();
    }
    state.counters["per_call"] = benchmark::Counter((double)state.iterations() * CALLS,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    headless_close(p);
    headless_close_process();
}

void BM_CircfillThroughThePlugin(benchmark::State& state) { run_frames(state, "circfill"); }
void BM_NativeThatDoesNothing(benchmark::State& state) { run_frames(state, "nothing"); }

}  // namespace

BENCHMARK(BM_CircfillThroughThePlugin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeThatDoesNothing)->Unit(benchmark::kMillisecond);
