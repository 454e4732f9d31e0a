#include "speech_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "speech_phonemes.h"

namespace {

struct Item {
    const SpeechPhoneme* phoneme;
    char stress;  // '0' none, '1' primary, '2' secondary
};

bool parse(const unsigned char* codes, std::size_t size, std::vector<Item>& items) {
    for (std::size_t i = 0; i < size && codes[i] != 155 && codes[i] != 0;) {
        unsigned char c = codes[i];
        if (c >= '0' && c <= '2') {
            if (items.empty() || items.back().phoneme->kind != SpeechClass::Vowel || items.back().stress != '0')
                return false;
            items.back().stress = char(c);
            i++;
            continue;
        }
        std::size_t used = 0;
        const SpeechPhoneme* p = speech_phoneme_at(codes + i, size - i, used);
        if (!p) return false;
        items.push_back({p, '0'});
        i += used;
    }
    return true;
}

bool ends_phrase(const Item& item) {
    return item.phoneme->kind == SpeechClass::Pause && std::strchr(",.?", item.phoneme->code[0]);
}

bool is_consonant(const Item& item) {
    return item.phoneme->kind != SpeechClass::Vowel && item.phoneme->kind != SpeechClass::Pause;
}

// The last vowel before a phrase ends is drawn out.
bool phrase_final(const std::vector<Item>& items, std::size_t i) {
    for (std::size_t j = i + 1; j < items.size(); j++) {
        if (ends_phrase(items[j])) return true;
        if (items[j].phoneme->kind == SpeechClass::Vowel) return false;
    }
    return true;
}

float vowel_scale(const std::vector<Item>& items, std::size_t i) {
    float scale = items[i].stress == '1' ? 1.5f : items[i].stress == '2' ? 1.3f : 0.85f;
    if (i + 1 < items.size() && is_consonant(items[i + 1])) scale *= items[i + 1].phoneme->voiced ? 1.15f : 0.9f;
    if (phrase_final(items, i)) scale *= 1.3f;
    return scale;
}

// Frames of each of the item's sounds, at most SpeechMaxPhonemeFrames in all.
std::vector<int> sound_frames(const std::vector<Item>& items, std::size_t i) {
    const SpeechPhoneme& p = *items[i].phoneme;
    int count = p.sound_count;
    // a stop after S is released without a breath: "SPEECH", "STOP"
    if (p.kind == SpeechClass::Plosive && !p.voiced && count == 3 && i > 0 &&
        std::strcmp(items[i - 1].phoneme->code, "S") == 0)
        count = 2;
    float scale = p.kind == SpeechClass::Vowel ? vowel_scale(items, i) : 1.0f;
    std::vector<int> frames(static_cast<std::size_t>(count));
    int left = int(SpeechMaxPhonemeFrames);
    for (int k = 0; k < count; k++) {
        frames[k] = std::min(left, std::max(1, int(std::lround(p.sounds[k].frames * scale))));
        left -= frames[k];
    }
    return frames;
}

float stress_lift(char stress) { return stress == '1' ? 1.15f : stress == '2' ? 1.07f : 1.0f; }

struct Target {
    SpeechSound sound;
    bool keeps_formants;  // a pause holds the formants where they were
};

// Adds the frames of one sound, the formants and their levels moving from
// the last frame's towards the sound's targets, and each frame's pitch lift
// (0 for a pause, which the phrase's cadence passes over).
void add_sound(const Target& target, int count, float lift, const SpeechVoice& voice,
               std::vector<SpeechFrame>& frames, std::vector<float>& lifts) {
    const SpeechSound& s = target.sound;
    float goal[3] = {s.formant[0] * voice.mouth / 128.0f, s.formant[1] * voice.throat / 128.0f, s.formant[2]};
    for (float& f : goal) f = std::min(f, 10000.0f);
    SpeechFrame from{};
    if (!frames.empty()) {
        from = frames.back();
    } else {
        std::copy(goal, goal + 3, from.formant);
        std::copy(s.amplitude, s.amplitude + 3, from.amplitude);
    }
    int moving = std::min(count, 3);
    for (int k = 0; k < count; k++) {
        float t = s.glide ? float(k + 1) / float(count) : k < moving ? float(k + 1) / float(moving + 1) : 1.0f;
        SpeechFrame f = from;
        if (!target.keeps_formants) {
            for (int n = 0; n < 3; n++) {
                f.formant[n] = from.formant[n] + (goal[n] - from.formant[n]) * t;
                f.amplitude[n] = from.amplitude[n] + (s.amplitude[n] - from.amplitude[n]) * t;
            }
        }
        f.voice = s.voice;
        f.noise = s.noise;
        f.noise_freq = s.noise_freq;
        f.noise_width = s.noise_width;
        f.burst = s.burst && k == 0;
        frames.push_back(f);
        lifts.push_back(target.keeps_formants ? 0.0f : lift);
    }
}

// The pitch of every frame: the voice's own, lifted on stressed vowels,
// drifting down over each phrase, falling at its end or rising before a
// question mark, and smoothed so that no step is heard.
void lay_pitch(std::vector<SpeechFrame>& frames, const std::vector<float>& lifts,
               const std::vector<std::size_t>& phrase_ends, const std::vector<char>& end_marks, float base) {
    constexpr std::size_t Cadence = 30;
    std::vector<float> target(frames.size(), 1.0f);
    std::size_t start = 0;
    for (std::size_t e = 0; e < phrase_ends.size(); e++) {
        std::size_t end = phrase_ends[e];
        for (std::size_t i = start; i < end; i++) {
            float along = end - start > 1 ? float(i - start) / float(end - start - 1) : 0.0f;
            target[i] = (1.04f - 0.08f * along) * (lifts[i] > 0 ? lifts[i] : 1.0f);
        }
        // the cadence glides from where it starts over the last sounds of
        // the phrase, stresses and all
        float last = end_marks[e] == '?' ? 1.35f : end_marks[e] == ',' ? 1.0f : 0.8f;
        std::vector<std::size_t> cadence;
        for (std::size_t i = end; i-- > start && cadence.size() < Cadence;)
            if (lifts[i] != 0) cadence.insert(cadence.begin(), i);
        if (!cadence.empty()) {
            float from = target[cadence.front()];
            for (std::size_t k = 0; k < cadence.size(); k++)
                target[cadence[k]] = from * (1 + (last - 1) * float(k + 1) / float(cadence.size()));
        }
        start = end;
    }
    // a pause holds the pitch it was left at, so that the last sound fades
    // on its own cadence
    for (std::size_t i = 1; i < frames.size(); i++)
        if (lifts[i] == 0) target[i] = target[i - 1];
    float pitch = target.empty() ? 1.0f : target[0];
    for (std::size_t i = 0; i < frames.size(); i++) {
        pitch += (target[i] - pitch) * 0.35f;
        frames[i].pitch = base * pitch;
    }
}

}  // namespace

bool speech_layout(const unsigned char* codes, std::size_t size, const SpeechVoice& voice,
                   std::vector<SpeechFrame>& frames) {
    frames.clear();
    std::vector<Item> items;
    if (!parse(codes, size, items)) return false;

    std::vector<float> lifts;
    std::vector<std::size_t> phrase_ends;
    std::vector<char> end_marks;
    for (std::size_t i = 0; i < items.size(); i++) {
        const SpeechPhoneme& p = *items[i].phoneme;
        bool pause = p.kind == SpeechClass::Pause;
        if (ends_phrase(items[i])) {
            phrase_ends.push_back(frames.size());
            end_marks.push_back(p.code[0]);
        }
        std::vector<int> counts = sound_frames(items, i);
        for (std::size_t k = 0; k < counts.size(); k++)
            add_sound({p.sounds[k], pause}, counts[k], stress_lift(items[i].stress), voice, frames, lifts);
    }
    // the input's end closes a sentence, and a short silence lets the last
    // sound fade
    phrase_ends.push_back(frames.size());
    end_marks.push_back('.');
    add_sound({SpeechSound{}, true}, int(SpeechTailFrames), 1.0f, voice, frames, lifts);
    lay_pitch(frames, lifts, phrase_ends, end_marks, 7680.0f / float(std::max<int>(voice.pitch, 1)));
    return true;
}
