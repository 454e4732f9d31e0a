#pragma once
// The SoundFont the synthesizer starts with and MIDI baking falls back to:
// one preset (bank 0, number 0) over every key, a looped one-cycle ramp of
// 49 samples at 22050 Hz with root key 60, so middle C sounds at 450 Hz.
#include <cstddef>

constexpr std::size_t AUDIO_MINIMAL_SOUND_FONT_SIZE = 484;
extern const unsigned char AUDIO_MINIMAL_SOUND_FONT[AUDIO_MINIMAL_SOUND_FONT_SIZE];
