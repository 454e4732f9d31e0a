#pragma once
// The speech kit's layout: phoneme codes become a row of 10 ms frames
// (at speed 72) with lengths from stress and context, formants gliding
// between neighbouring targets, and a pitch contour over each phrase.
#include <cstddef>
#include <vector>

struct SpeechVoice {
    unsigned char speed, pitch, mouth, throat;
};

struct SpeechFrame {
    float formant[3];    // Hz, after the mouth and throat
    float amplitude[3];  // of each formant in the glottal source
    float voice;         // glottal source level
    float noise;         // frication level
    float noise_freq;    // Hz
    float noise_width;   // Hz
    float pitch;         // glottal pulses per second
    bool burst;          // the noise starts at once
};

// The most codes one rendering takes, and the most frames one phoneme and
// one rendering may last: the output buffer is sized from them.
constexpr std::size_t SpeechMaxCodes = 254;
constexpr std::size_t SpeechMaxPhonemeFrames = 32;
constexpr std::size_t SpeechTailFrames = 4;
constexpr std::size_t SpeechMaxFrames = SpeechMaxCodes * SpeechMaxPhonemeFrames + SpeechTailFrames;

// Lays out the codes of the `size` bytes at `codes`, which end early at a
// 155 or NUL byte. False, with `frames` left empty, when a code is unknown
// or a stress digit follows no vowel.
bool speech_layout(const unsigned char* codes, std::size_t size, const SpeechVoice& voice,
                   std::vector<SpeechFrame>& frames);
