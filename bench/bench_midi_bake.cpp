// Baking a 60-second piece of eight voices (a chord re-struck every half
// second on eight channels), as load_resource bakes a ".mid" file: read the
// file, play it through the synthesizer, 16-bit mono at 22050 Hz. The
// "realtime" counter is seconds of music baked per second: the multiple of
// real time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "midi_bake.h"
#include "midi_file.h"
#include "minimal_sound_font.h"

namespace {

constexpr int Seconds = 60;

void put_quantity(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n--) out.push_back(std::uint8_t(bytes[n] | (n ? 0x80 : 0)));
}

// 480 ticks a beat at 120 bpm: a beat, and a chord, every 500 ms.
std::vector<std::uint8_t> eight_voice_piece() {
    std::vector<std::uint8_t> track;
    for (int channel = 0; channel < 8; channel++) {
        put_quantity(track, 0);
        track.insert(track.end(), {std::uint8_t(0xC0 | channel), std::uint8_t(channel * 8)});
    }
    const int chord[8] = {48, 52, 55, 60, 64, 67, 72, 76};
    for (int beat = 0; beat < Seconds * 2; beat++) {
        for (int voice = 0; voice < 8; voice++) {
            put_quantity(track, 0);
            track.insert(track.end(), {std::uint8_t(0x90 | voice), std::uint8_t(chord[voice] + beat % 5), 100});
        }
        for (int voice = 0; voice < 8; voice++) {
            put_quantity(track, voice == 0 ? 480 : 0);
            track.insert(track.end(), {std::uint8_t(0x80 | voice), std::uint8_t(chord[voice] + beat % 5), 0});
        }
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                      'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(std::uint8_t(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

void bake(benchmark::State& state, const SoundFontSynth& font) {
    std::vector<std::uint8_t> file = eight_voice_piece();
    std::vector<std::int16_t> pcm;
    for (auto _ : state) {
        std::vector<MidiMessage> messages = midi_file_read(file.data(), file.size());
        auto synth = font.copy();
        pcm.assign(midi_bake_sample_count(messages.back().time), 0);
        midi_bake(*synth, messages, pcm.data(), pcm.size());
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["realtime"] = benchmark::Counter(double(Seconds) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_MidiBakeBuiltInFont(benchmark::State& state) {
    static auto font = SoundFontSynth::load(AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT_SIZE);
    bake(state, *font);
}
BENCHMARK(BM_MidiBakeBuiltInFont)->Unit(benchmark::kMillisecond);

void BM_MidiBakeGeneralMidiFont(benchmark::State& state) {
    static auto font = [] {
        std::FILE* file = std::fopen("/usr/share/sounds/sf2/TimGM6mb.sf2", "rb");
        auto synth = file ? SoundFontSynth::load(file) : nullptr;
        if (file) std::fclose(file);
        return synth;
    }();
    if (!font) {
        state.SkipWithError("timgm6mb-soundfont is not installed");
        return;
    }
    bake(state, *font);
}
BENCHMARK(BM_MidiBakeGeneralMidiFont)->Unit(benchmark::kMillisecond);

}  // namespace
