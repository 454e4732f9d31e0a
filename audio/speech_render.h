#pragma once
// The speech kit's renderer: laid-out frames become unsigned 8-bit samples
// at 22050 Hz, centred at 128.
#include <cstddef>
#include <span>

#include "speech_layout.h"

constexpr int SpeechRate = 22050;

// Samples in one frame at `speed` (72 gives about 10 ms; 0 acts as 1).
std::size_t speech_frame_samples(unsigned char speed);

// Writes frames.size() × frame_samples samples at `out`. Voiced frames are
// glottal pulses at the frame's pitch exciting three formant resonators that
// restart at every pulse; frication is noise from a fixed sequence through a
// band-pass resonator, so the same frames always give the same bytes.
void speech_render(std::span<const SpeechFrame> frames, std::size_t frame_samples, unsigned char* out);
