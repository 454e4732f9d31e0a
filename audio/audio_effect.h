#pragma once
// A sound effect: a sequence of tones, each a frequency (or a glide to the
// next tone's) played on an oscillator or a wavetable for a time at a
// volume, and the record of one effect while it plays.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class Bytes;

struct AudioSample {
    // The frequency slides to the next tone's over this tone's duration.
    bool glide = false;
    // 1 sine, 2 square, 3 triangle, 4 sawtooth, 5 noise; -1 to -4
    // wavetables 0 to 3; -5 noise. 0 is silent.
    int type = 0;
    int frequency = 0;
    float duration = 0.0f;
    // Seconds still to play.
    float remaining = 0.0f;
    float volume = 1.0f;
};

// The payload of the script type WAVE.
struct AudioWave : std::deque<AudioSample> {
    using std::deque<AudioSample>::deque;
};

// The tones still to play, the front one playing: a copy of the wave walked
// from the front rather than emptied, so refilling a looping effect reuses
// its memory.
struct AudioTones {
    std::vector<AudioSample> tones;
    std::size_t first = 0;

    bool empty() const { return first >= tones.size(); }
    AudioSample& front() { return tones[first]; }
    // The tone after the front one; null when the front one is the last.
    const AudioSample* next() const { return first + 1 < tones.size() ? &tones[first + 1] : nullptr; }
    void popFront() { ++first; }
    void refill(const AudioWave& wave) {
        tones.assign(wave.begin(), wave.end());
        first = 0;
    }
};

struct AudioSfx {
    // Takes the wave's tones over, leaving it empty.
    explicit AudioSfx(AudioWave&& source);
    ~AudioSfx();
    AudioSfx(const AudioSfx&) = delete;
    AudioSfx& operator=(const AudioSfx&) = delete;

    AudioTones samples;
    // This callback's output: stereo signed 16-bit frames, left = right.
    Bytes* buffer;
    // The full tone list, kept for looping.
    AudioWave wave;
    std::uint32_t id = 0;
    bool loop = false;
    double phase = 0.0;
    double previousPhase = 0.0;
    double previousValue = 0.0;

    // Starts again from the first tone.
    void rewind();
};

// Effects are made by audio_sfx (audio.h) and released here.
void audio_sfx_destroy(AudioSfx* effect);
