#pragma once
// Plays a MIDI file's messages once through a synthesizer into 16-bit mono
// samples at 22050 Hz, as MIDI resources keep their music.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi_file.h"
#include "sound_font_synth.h"

constexpr int MIDI_BAKE_SAMPLE_RATE = 22050;
// Messages take effect at the start of the first block whose end reaches
// their time.
constexpr int MIDI_BAKE_BLOCK = 64;

// The samples a piece lasting `milliseconds` bakes to: rounded up.
std::size_t midi_bake_sample_count(std::uint32_t milliseconds);

// Sets the synthesizer to mono at the baking rate and 0 dB, then renders
// `count` samples into `out`, applying the messages in order as their time
// comes.
void midi_bake(SoundFontSynth& synth, const std::vector<MidiMessage>& messages, std::int16_t* out,
               std::size_t count);
