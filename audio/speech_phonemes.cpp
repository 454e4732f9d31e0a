/*
 * Builds a constant table of phonemes at compile time and finds the entry whose code starts a run
 * of characters. Small builder functions, one for each way of making sound, turn a few formant and
 * noise figures into a phoneme of one to three sounds. The layout and the stress placement both
 * walk their codes through the lookup, and the layout then lays out an entry's sounds in order, up
 * to its count. Returned pointers lead into the table and stay valid for the whole program.
 */
#include "speech_phonemes.h"

#include <cstring>

namespace {

// The glottal source's three formants for full vowels: the second and the
// third weaker, as the voice's spectrum falls with frequency.
constexpr float VowelLevels[3] = {1.0f, 0.55f, 0.3f};

constexpr SpeechSound voiced_sound(float f1, float f2, float f3, const float (&levels)[3], float voice,
                                   int frames, bool glide = false) {
    return {{f1, f2, f3}, {levels[0], levels[1], levels[2]}, voice, 0, 0, 0, (unsigned char)frames, glide, false};
}

constexpr SpeechSound noise_sound(float f1, float f2, float f3, float voice, float noise, float noise_freq,
                                  float noise_width, int frames, bool burst = false) {
    // The upper levels are nearly nil, so a `voice` above zero sounds as a low hum. At zero the
    // formants still matter, because the layout glides the next sound away from them.
    return {{f1, f2, f3}, {1.0f, 0.08f, 0.03f}, voice, noise, noise_freq, noise_width, (unsigned char)frames, false,
            burst};
}

constexpr SpeechPhoneme vowel(const char* code, float f1, float f2, float f3, int frames) {
    // The layout scales this length: a 10-frame vowel with primary stress before a voiced
    // consonant, not last in its phrase, gets 10 × 1.5 × 1.15 = 17.25, rounded to 17.
    return {code, SpeechClass::Vowel, true, 1, {voiced_sound(f1, f2, f3, VowelLevels, 1, frames)}};
}

// Two vowel targets, the second reached by a glide over its whole stretch.
constexpr SpeechPhoneme diphthong(const char* code, float f1, float f2, float f3, int frames, float g1, float g2,
                                  float g3, int glide_frames) {
    // The glide flag makes the layout move 1/n of the way per frame, so a glide of 7 frames meets
    // the second target exactly on the seventh.
    return {code, SpeechClass::Vowel, true, 2,
            {voiced_sound(f1, f2, f3, VowelLevels, 1, frames),
             voiced_sound(g1, g2, g3, VowelLevels, 1, glide_frames, true)}};
}

constexpr float LiquidLevels[3] = {1.0f, 0.4f, 0.2f};
constexpr float NasalLevels[3] = {1.0f, 0.12f, 0.06f};

constexpr SpeechPhoneme sonorant(const char* code, float f1, float f2, float f3, const float (&levels)[3],
                                 float voice, int frames) {
    return {code, SpeechClass::Sonorant, true, 1, {voiced_sound(f1, f2, f3, levels, voice, frames)}};
}

// A fricative's formants are its place's loci, which neighbouring vowels
// bend towards; a voiced one adds a low voice bar under the noise.
constexpr SpeechPhoneme fricative(const char* code, bool voiced, float f2, float noise, float noise_freq,
                                  float noise_width, int frames) {
    // A voiced fricative trades noise for voice: Z has 0.5 × 0.6 = 0.3 of noise over a voice level
    // of 0.45, where S has the full 0.5 and no voice.
    return {code, SpeechClass::Fricative, voiced, 1,
            {noise_sound(voiced ? 250.0f : 400.0f, f2, 2500, voiced ? 0.45f : 0, voiced ? noise * 0.6f : noise,
                         noise_freq, noise_width, frames)}};
}

// A closure (silent, or a voice bar when voiced), a burst of noise at the
// place's frequency, and for unvoiced stops a breath of aspiration.
constexpr SpeechPhoneme plosive(const char* code, bool voiced, float f2, float burst_freq, float burst_width,
                                int closure_frames) {
    SpeechSound closure = noise_sound(200, f2, 2400, voiced ? 0.3f : 0, 0, 0, 0, closure_frames);
    // The burst flag makes the renderer jump straight to this noise level; a ramp across the frame
    // would blunt the release.
    SpeechSound burst = noise_sound(voiced ? 250.0f : 400.0f, f2, 2400, voiced ? 0.3f : 0, voiced ? 0.5f : 0.8f,
                                    burst_freq, burst_width, 1, true);
    SpeechSound breath = noise_sound(500, f2, 2500, 0, 0.25f, 1500, 2500, 3);
    if (voiced) return {code, SpeechClass::Plosive, true, 2, {closure, burst}};
    // The breath has to stay last: after an S the layout drops it by cutting the count from three
    // to two.
    return {code, SpeechClass::Plosive, false, 3, {closure, burst, breath}};
}

// A closure released into the noise of SH or ZH.
constexpr SpeechPhoneme affricate(const char* code, bool voiced, int noise_frames) {
    SpeechSound closure = noise_sound(200, 1900, 2500, voiced ? 0.3f : 0, 0, 0, 0, 4);
    SpeechSound release = noise_sound(voiced ? 250.0f : 400.0f, 1900, 2500, voiced ? 0.45f : 0, voiced ? 0.35f : 0.6f,
                                      2800, 1400, noise_frames, true);
    // With two sounds even when unvoiced, it is untouched by the layout's shortening after S,
    // which looks for three.
    return {code, SpeechClass::Plosive, voiced, 2, {closure, release}};
}

constexpr SpeechPhoneme pause(const char* code, int frames) {
    // The zero formants are not targets: the layout holds the previous frame's formants through a
    // pause and takes only the zero voice and noise from here.
    return {code, SpeechClass::Pause, false, 1, {noise_sound(0, 0, 0, 0, 0, 0, 0, frames)}};
}

// A new two-letter code changes how existing codes read wherever its letters meet, as D followed
// by H reads as DH. The digits 0 to 2 cannot be codes, because the layout takes them for stress
// marks.
constexpr SpeechPhoneme Inventory[] = {
    // monophthongs: an adult voice's average formants
    vowel("IY", 270, 2290, 3010, 10),
    vowel("IH", 390, 1990, 2550, 8),
    vowel("EH", 530, 1840, 2480, 9),
    vowel("AE", 660, 1720, 2410, 11),
    vowel("AA", 730, 1090, 2440, 11),
    vowel("AH", 640, 1190, 2390, 8),
    vowel("AO", 570, 840, 2410, 11),
    vowel("UH", 440, 1020, 2240, 8),
    vowel("UW", 300, 870, 2240, 10),
    vowel("ER", 490, 1350, 1690, 10),
    vowel("AX", 500, 1400, 2450, 5),
    vowel("IX", 400, 1800, 2500, 5),
    // diphthongs
    diphthong("EY", 480, 1900, 2500, 8, 320, 2200, 2800, 7),
    diphthong("AY", 720, 1200, 2450, 9, 400, 2000, 2600, 8),
    diphthong("OY", 570, 850, 2400, 9, 380, 1950, 2550, 8),
    diphthong("AW", 720, 1200, 2450, 9, 420, 950, 2300, 8),
    diphthong("OW", 540, 950, 2400, 8, 340, 830, 2300, 7),
    // liquids, glides and nasals
    sonorant("R", 310, 1060, 1380, LiquidLevels, 0.8f, 7),
    sonorant("L", 360, 1100, 2600, LiquidLevels, 0.8f, 7),
    sonorant("W", 290, 610, 2150, LiquidLevels, 0.7f, 6),
    sonorant("Y", 260, 2070, 3020, LiquidLevels, 0.7f, 6),
    sonorant("M", 250, 1000, 2200, NasalLevels, 0.6f, 7),
    sonorant("N", 250, 1600, 2600, NasalLevels, 0.6f, 6),
    sonorant("NX", 250, 2000, 2700, NasalLevels, 0.6f, 7),
    sonorant("EL", 400, 900, 2600, LiquidLevels, 0.9f, 10),
    sonorant("DX", 300, 1700, 2600, LiquidLevels, 0.5f, 2),
    // fricatives
    fricative("F", false, 1100, 0.18f, 4000, 4000, 9),
    fricative("TH", false, 1400, 0.15f, 4500, 3000, 9),
    fricative("S", false, 1700, 0.5f, 5500, 1500, 10),
    fricative("SH", false, 1900, 0.5f, 2800, 1200, 10),
    fricative("H", false, 1500, 0.22f, 1600, 2400, 5),
    fricative("V", true, 1100, 0.18f, 4000, 4000, 6),
    fricative("DH", true, 1400, 0.15f, 4500, 3000, 5),
    fricative("Z", true, 1700, 0.5f, 5500, 1500, 8),
    fricative("ZH", true, 1900, 0.5f, 2800, 1200, 8),
    affricate("CH", false, 6),
    affricate("J", true, 5),
    // stops
    plosive("P", false, 800, 1200, 1500, 5),
    plosive("T", false, 1800, 4500, 2500, 5),
    plosive("K", false, 2000, 2200, 1000, 5),
    plosive("B", true, 800, 1200, 1500, 5),
    plosive("D", true, 1800, 4500, 2500, 4),
    plosive("G", true, 2000, 2200, 1000, 5),
    pause("Q", 3),  // a glottal stop
    // pauses: between words, at a dash, a comma, the end of a sentence
    pause(" ", 1),
    pause("-", 6),
    pause(",", 12),
    pause(".", 18),
    pause("?", 18),
};

}  // namespace

std::span<const SpeechPhoneme> speech_inventory() { return Inventory; }

const SpeechPhoneme* speech_phoneme_at(const unsigned char* text, std::size_t size, std::size_t& used) {
    // Pairs come first so that SH is not read as S and H; SP matches no pair and gives S, leaving
    // P for the next call.
    for (std::size_t length = 2; length >= 1; length--) {
        if (size < length) continue;
        for (const SpeechPhoneme& phoneme : Inventory) {
            // The length check keeps a two-character code from matching on its first letter: TH
            // stands before T in the table and would otherwise take a lone T.
            if (std::strlen(phoneme.code) == length && std::memcmp(phoneme.code, text, length) == 0) {
                used = length;
                return &phoneme;
            }
        }
    }
    // `used` keeps the caller's value here; the stress search relies on that to step over one
    // character.
    return nullptr;
}
