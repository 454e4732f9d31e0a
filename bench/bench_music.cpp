// Music strings: the parser over a 100,000-item string that mixes every
// kind of item, one 10 ms pass of the music player over both channels with
// eight voices sounding on each, and stop() when no player runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio.h"
#include "lmp_interpreter.h"
#include "music_string.h"
#include "synth_impl.h"

namespace {

constexpr const char* GENERAL_MIDI_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Twenty items: tempo, length, octave, letter notes with accidentals, dots
// and lengths, note numbers, pauses, octave steps and articulations.
constexpr const char* TWENTY_ITEMS = "T140 L8 O4 C D#. E-16 F+4 G N60 N61. P8 P.16 > A B < ML C MS D MN E4 ";
constexpr int ITEMS_PER_RUN = 20;
constexpr int RUNS = 5000;

void BM_ParseMusicString(benchmark::State& state) {
    std::string music;
    for (int i = 0; i < RUNS; i++) music += TWENTY_ITEMS;
    long items = 0;
    for (auto _ : state) {
        MusicState parsed;
        parsed.cursor = music.c_str();
        MusicNote note;
        int notes = 0;
        while (music_next_note(parsed, note)) notes++;
        benchmark::DoNotOptimize(notes);
        items += long(ITEMS_PER_RUN) * RUNS;
    }
    state.counters["items/s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseMusicString)->Unit(benchmark::kMillisecond);

// Both channels play a looping string of short notes over eight held
// voices; each pass sees 10 ms gone since the last, so notes change as
// they would under the player thread. Between passes, untimed, each
// channel renders those 10 ms as the mixer would, so released voices end.
void BM_MusicPass(benchmark::State& state) {
    SynthImpl* synth = audio_create_without_device();
    if (!synth->useSoundFont(GENERAL_MIDI_FONT)) synth->useSoundFont(nullptr);
    for (int c = 0; c < synth->channelCount(); c++) {
        AudioChannel* channel = synth->channel(c);
        channel->music = "T200 L32 O4 C E G > C < G E";
        channel->loop = true;
        channel->stopRequested = false;
    }
    synth->stepChannels();
    for (int c = 0; c < synth->channelCount(); c++)
        for (int key = 0; key < 8; key++) synth->channel(c)->synth->noteOn(0, 60 + 2 * key + c, 0.8f);
    constexpr unsigned long long TEN_MS = 10'000'000;
    std::vector<std::int16_t> rendered(441 * 2);
    for (auto _ : state) {
        state.PauseTiming();
        for (int c = 0; c < synth->channelCount(); c++) synth->channel(c)->synth->render(rendered.data(), 441, false);
        state.ResumeTiming();
        unsigned long long now = lmp_timestamp();
        for (int c = 0; c < synth->channelCount(); c++) synth->channel(c)->lastStep = now - TEN_MS;
        benchmark::DoNotOptimize(synth->stepChannels());
    }
    state.counters["voices"] =
        benchmark::Counter(double(synth->channelVoices(0) + synth->channelVoices(1)), benchmark::Counter::kAvgThreads);
    audio_destroy(synth);
}
BENCHMARK(BM_MusicPass)->Unit(benchmark::kMicrosecond);

void BM_StopWithoutPlayer(benchmark::State& state) {
    SynthImpl* synth = audio_create_without_device();
    for (auto _ : state) synth->stop();
    audio_destroy(synth);
}
BENCHMARK(BM_StopWithoutPlayer)->Unit(benchmark::kMicrosecond);

}  // namespace
