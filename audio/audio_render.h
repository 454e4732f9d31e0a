#pragma once
// The oscillators and wavetables of sound effects, and the rendering of one
// effect for one device callback.
#include <cstdint>

#include "audio_effect.h"

// (phase, previous phase, previous value) → a value in -1 … 1, in the
// order sine, square, triangle, sawtooth, noise.
using AudioFunc = double (*)(double phase, double previousPhase, double previousValue);
extern const AudioFunc AUDIO_FUNCS[5];
// The gain of each oscillator; wavetable k uses gain k.
extern const double AUDIO_VOLS[5];
// Unsigned bytes, 127 taken as 0: sine, square with short ramps, triangle,
// falling sawtooth.
extern const std::uint8_t AUDIO_WAVES[4][128];

// A float sample to 16 bits: truncated, saturating, NaN as 0.
std::int16_t audio_sample16(double value);

// Renders `frames` stereo frames of the effect's front tones into its
// buffer, which holds at least that many, at the device's sample rate and
// the effect volume (0 when muted), advancing the tones by the frames'
// time; after the last tone the last value fades out. False when no frame
// came from a tone.
bool audio_render_sfx(AudioSfx& effect, int frames, int sampleRate, float volume);
