#pragma once
// The speech kit's phoneme inventory: for each code, the steady sounds it
// is made of, in order, with their formant targets and sources.
#include <cstddef>
#include <span>

// One steady stretch of a phoneme. Formants are in Hz at a neutral mouth
// and throat; levels run from 0 to 1; frames are 10 ms at speed 72.
struct SpeechSound {
    float formant[3];
    float amplitude[3];  // of each formant in the glottal source
    float voice;         // glottal source level
    float noise;         // frication level
    float noise_freq;    // centre of the frication band, Hz
    float noise_width;   // its bandwidth, Hz
    unsigned char frames;
    bool glide;  // the formants move towards this target over the whole stretch
    bool burst;  // the noise starts at once: a stop's release
};

enum class SpeechClass : unsigned char { Vowel, Sonorant, Fricative, Plosive, Pause };

struct SpeechPhoneme {
    const char* code;  // one or two printable characters
    SpeechClass kind;
    bool voiced;
    unsigned char sound_count;
    SpeechSound sounds[3];
};

std::span<const SpeechPhoneme> speech_inventory();

// The phoneme whose code starts the `size` bytes at `text`, two-character
// codes tried first; `used` is set to its length. Null when none fits.
const SpeechPhoneme* speech_phoneme_at(const unsigned char* text, std::size_t size, std::size_t& used);
