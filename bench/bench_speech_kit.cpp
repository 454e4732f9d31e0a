// Speaking a 96-byte sentence as the speech plugin does: the text through
// the letter-to-sound rules in its 256-byte buffer, then the rendering at
// the default voice. The "realtime" counter is seconds of speech made per
// second: the multiple of real time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "speech_kit.h"

namespace {

constexpr char Sentence[] = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, THEN IT RUNS HOME TO SLEEP, UNTIL THE SUN COMES UP!";
static_assert(sizeof Sentence - 1 == 96);

void speak_sentence(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        unsigned char buffer[256] = {};
        std::memcpy(buffer, Sentence, sizeof Sentence - 1);
        buffer[sizeof Sentence - 1] = '[';
        TextToPhonemes(buffer);
        SetInput(buffer);
        if (!SAMMain()) {
            state.SkipWithError("the sentence did not render");
            return;
        }
        benchmark::DoNotOptimize(GetBuffer());
        seconds += (GetBufferLength() / 50 - 1162) / 22050.0;
    }
    state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(speak_sentence)->Unit(benchmark::kMillisecond);

}  // namespace
