#include "speech_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float Pi = 3.14159265f;
constexpr float FormantWidths[3] = {90, 110, 170};  // Hz
constexpr float VoiceGain = 62;
constexpr float NoiseGain = 180;
constexpr float Tilt = 0.4f;

// A two-pole resonator: y = x + a1·y1 + a2·y2.
struct Resonator {
    float a1 = 0, a2 = 0, y1 = 0, y2 = 0;

    void tune(float freq, float width) {
        float r = std::exp(-Pi * width / SpeechRate);
        a1 = 2 * r * std::cos(2 * Pi * freq / SpeechRate);
        a2 = -r * r;
    }
    float step(float x) {
        float y = x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The glottal source: at each pulse the formant resonators start again from
// rest, struck with the strength that makes each ring at its own level.
struct Voice {
    Resonator formants[3];
    std::size_t until_pulse = 0;
    float last_in = 0, last_out = 0, tilted = 0;

    float step(const SpeechFrame& frame) {
        float kick[3] = {};
        if (until_pulse == 0) {
            until_pulse = std::max<std::size_t>(2, std::size_t(std::lround(SpeechRate / std::max(frame.pitch, 1.0f))));
            for (int k = 0; k < 3; k++) {
                formants[k].tune(frame.formant[k], FormantWidths[k]);
                formants[k].y1 = formants[k].y2 = 0;
                kick[k] = frame.amplitude[k] * std::sin(2 * Pi * frame.formant[k] / SpeechRate);
            }
        }
        until_pulse--;
        float ringing = formants[0].step(kick[0]) + formants[1].step(kick[1]) + formants[2].step(kick[2]);
        // the restarts leave a slow drift under the ringing that would read
        // as a first formant below the real one: a DC blocker takes it out
        float out = ringing - last_in + 0.98f * last_out;
        last_in = ringing;
        last_out = out;
        // a voice's spectrum falls with frequency where a bare pulse's is flat
        tilted += Tilt * (out - tilted);
        return tilted;
    }
};

// Frication: a fixed xorshift sequence through two band-pass resonators in
// a row (one alone leaves skirts that blur an S into a TH), with a peak
// gain of one.
struct Noise {
    Resonator bands[2];
    float gain = 0;
    std::uint32_t state = 0x2545F491u;

    void tune(float freq, float width) {
        for (Resonator& band : bands) band.tune(freq, width);
        float r = std::sqrt(-bands[0].a2), w = 2 * Pi * freq / SpeechRate;
        gain = (1 - r) * std::sqrt(1 - 2 * r * std::cos(2 * w) + r * r);
    }
    float step() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        float white = float(state) * (2.0f / 4294967296.0f) - 1.0f;
        return bands[1].step(gain * bands[0].step(gain * white));
    }
};

}  // namespace

std::size_t speech_frame_samples(unsigned char speed) {
    return (std::size_t(std::max<unsigned char>(speed, 1)) * 49 + 8) / 16;
}

void speech_render(std::span<const SpeechFrame> frames, std::size_t frame_samples, unsigned char* out) {
    Voice voice;
    Noise noise;
    float voice_level = 0, noise_level = 0;
    for (const SpeechFrame& frame : frames) {
        if (frame.noise > 0) noise.tune(frame.noise_freq, frame.noise_width);
        // levels move across the frame, so that no step clicks, except for
        // the noise of a stop's release
        if (frame.burst) noise_level = frame.noise;
        float voice_step = (frame.voice - voice_level) / float(frame_samples);
        float noise_step = (frame.noise - noise_level) / float(frame_samples);
        for (std::size_t s = 0; s < frame_samples; s++) {
            voice_level += voice_step;
            noise_level += noise_step;
            float v = voice.step(frame) * voice_level * VoiceGain + noise.step() * noise_level * NoiseGain;
            *out++ = static_cast<unsigned char>(std::clamp(128 + std::lround(v), 0L, 255L));
        }
    }
}
