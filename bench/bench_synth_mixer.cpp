// The audio device's callback with everything playing: four looping effects
// (sine, square, noise, wavetable), both music channels with eight voices
// each on Debian's General MIDI font, a looping MIDI voice and a looping
// PCM voice. 10,000 callbacks of 1470 frames, timed one by one for the mean
// and the 99th percentile (the device's period is 33.3 ms), with every heap
// allocation of the process counted: the steady state must make none.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "audio.h"
#include "heap_counter.h"
#include "synth_impl.h"

namespace {

constexpr const char* GENERAL_MIDI_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int CALLBACK_BYTES = 1470 * 4;
constexpr int CALLBACKS = 10000;
// A church organ holds its notes as long as they are down.
constexpr int ORGAN = 19;

void start_effects(SynthImpl& synth) {
    const int types[] = {1, 2, 5, -1};
    for (unsigned id = 1; id <= 4; id++) {
        AudioWave wave{AudioSample{false, types[id - 1], 220 * int(id), 0.25f, 0.25f, 1.0f},
                       AudioSample{true, types[id - 1], 330, 0.25f, 0.25f, 0.8f}};
        synth.sfx(audio_sfx(&wave), false, id, true);
    }
}

bool start_channels(SynthImpl& synth) {
    if (!synth.useSoundFont(GENERAL_MIDI_FONT)) return false;
    for (int c = 0; c < synth.channelCount(); c++) {
        AudioChannel* channel = synth.channel(c);
        int preset = std::max(0, channel->synth->presetIndex(0, ORGAN));
        channel->stopRequested = false;
        for (int key = 0; key < 8; key++) channel->synth->noteOn(preset, 48 + 3 * key + c, 0.8f);
    }
    return true;
}

void start_voices(SynthImpl& synth) {
    std::vector<std::uint8_t> midi(22050 * 2 * 2), pcm(22050);
    for (std::size_t i = 0; i < midi.size(); i++) midi[i] = std::uint8_t(i * 7);
    for (std::size_t i = 0; i < pcm.size(); i++) pcm[i] = std::uint8_t(128 + (i % 50) - 25);
    synth.midi(22050, 1, midi.data(), midi.size(), true, 1);
    synth.pcm(22050, AUDIO_U8, 1, pcm.data(), pcm.size(), true);
}

void BM_MixerCallback(benchmark::State& state) {
    SynthImpl* synth = audio_create_without_device();
    // A font change stops every sound, so the channels come first.
    if (!start_channels(*synth)) {
        state.SkipWithError("no General MIDI font");
        audio_destroy(synth);
        return;
    }
    start_effects(*synth);
    start_voices(*synth);
    std::vector<Uint8> stream(CALLBACK_BYTES);
    std::vector<double> micros;
    micros.reserve(CALLBACKS);
    // Until every buffer has its size.
    for (int i = 0; i < 30; i++) audio_fill_buffer(synth, stream.data(), CALLBACK_BYTES);
    std::uint64_t before = heap_calls;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        audio_fill_buffer(synth, stream.data(), CALLBACK_BYTES);
        benchmark::ClobberMemory();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::uint64_t allocations = heap_calls - before;
    double mean = 0;
    for (double m : micros) mean += m;
    mean /= double(micros.size());
    std::sort(micros.begin(), micros.end());
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    if (heap_counted) state.counters["allocations_per_callback"] = double(allocations) / double(micros.size());
    // Still all playing at the end.
    state.counters["effects"] = double(synth->sfxCount());
    state.counters["voices_stopped"] = double(synth->stopMidi(0) + synth->stopPcm());
    audio_destroy(synth);
}
BENCHMARK(BM_MixerCallback)->Iterations(CALLBACKS)->Unit(benchmark::kMicrosecond);

}  // namespace
