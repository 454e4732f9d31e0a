#pragma once
// What the Synth tests share: a Synth that opens no device, callbacks
// driven by hand, and effects made of tones.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "audio.h"
#include "audio_effect.h"
#include "synth_impl.h"

constexpr int RATE = 44100;
constexpr int CALLBACK_FRAMES = 1470;
constexpr int CALLBACK_BYTES = CALLBACK_FRAMES * 4;

struct SynthDeleter {
    void operator()(SynthImpl* synth) const { audio_destroy(synth); }
};
using SynthPtr = std::unique_ptr<SynthImpl, SynthDeleter>;

inline SynthPtr quiet_synth() { return SynthPtr(audio_create_without_device()); }

inline AudioSample tone(int type, int frequency, float seconds, float volume = 1.0f, bool glide = false) {
    return AudioSample{glide, type, frequency, seconds, seconds, volume};
}

inline AudioSfx* effect_of(std::initializer_list<AudioSample> tones) {
    AudioWave wave(tones);
    return audio_sfx(&wave);
}

// One callback's interleaved samples; the stream starts out filled with a
// pattern, so whatever the mixer leaves untouched shows.
inline std::vector<std::int16_t> callback(SynthImpl& synth, int bytes = CALLBACK_BYTES) {
    std::vector<std::uint8_t> stream(std::size_t(bytes), 0x55);
    audio_fill_buffer(&synth, stream.data(), bytes);
    std::vector<std::int16_t> samples(std::size_t(bytes) / 2);
    std::memcpy(samples.data(), stream.data(), samples.size() * 2);
    return samples;
}

// The left channel of `count` callbacks one after the other.
inline std::vector<std::int16_t> left_of(SynthImpl& synth, int count) {
    std::vector<std::int16_t> left;
    for (int c = 0; c < count; c++) {
        std::vector<std::int16_t> samples = callback(synth);
        for (std::size_t i = 0; i < samples.size(); i += 2) left.push_back(samples[i]);
    }
    return left;
}
