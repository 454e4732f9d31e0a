// Emptying a byte buffer from the front one value at a time, as a network
// message or a decoder consumes it. Linear growth in the byte count is the
// point: front removal must not move the remaining bytes every time.
#include <benchmark/benchmark.h>

#include "bytes.h"

namespace {

void FrontDequeueU8(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Bytes* b = bytes_create();
        b->resize(count);
        state.ResumeTiming();
        while (!b->isEmpty()) benchmark::DoNotOptimize(b->dequeueU8());
        bytes_destroy(b);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(FrontDequeueU8)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);

void FrontDequeueU32(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Bytes* b = bytes_create();
        b->resize(count * 4);
        state.ResumeTiming();
        for (std::size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(b->dequeueU32());
        bytes_destroy(b);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(FrontDequeueU32)->Arg(250'000)->Unit(benchmark::kMillisecond);

}  // namespace
