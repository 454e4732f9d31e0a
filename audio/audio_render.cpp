/*
 * Renders one effect's tones into its own 16-bit stereo buffer for one callback. The renderer
 * takes the front tone, turns the time it covers into a stretch of frames, fills that stretch from
 * an oscillator or a wavetable, and goes on until the buffer's time or the tones run out. Phase
 * and previous value live in the effect, so a wave carries on across callbacks, while the renderer
 * lasts for one call. Frames left over get a short fade.
 */
#include "audio_render.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bytes.h"

namespace {

constexpr double TWO_PI = 2.0 * M_PI;
// Must stay a power of two, because the second wavetable index wraps with a mask, and must match
// the row length of AUDIO_WAVES.
constexpr int TABLE_SIZE = 128;
// The bytes of one stereo frame of signed 16-bit samples.
constexpr int FRAME_BYTES = 4;
// After the last tone the last value halves each frame, down to this.
constexpr int TAIL_FLOOR = 15;

double sine(double phase, double, double) { return std::sin(phase); }

// The edges are ramps of a few frames rather than jumps.
double square(double phase, double, double previous) {
    if (std::sin(phase) > 0) return previous < -0.9 ? -0.5 : previous < -0.4 ? 0.0 : previous < 0.1 ? 0.5 : 1.0;
    // The previous value arrives already scaled: at full volume the gain of 0.5 turns a high of
    // 1.0 into 0.5, so a falling edge returns 0.0, then -0.5, then -1.0.
    return previous > 0.9 ? 0.5 : previous > 0.4 ? 0.0 : previous > -0.1 ? -0.5 : -1.0;
}

// Rises from -1 at phase 0 to 1 at pi, then falls back: a phase of 1.5 pi gives v 0.5 and so 0.
double triangle(double phase, double, double) {
    double u = phase / M_PI;
    double v = u > 1 ? 2 - u : u;
    return 2 * v - 1;
}

double sawtooth(double phase, double, double) { return phase / M_PI - 1; }

// A new value twice a period, when the sine's sign changes.
double noise(double phase, double previousPhase, double previous) {
    if (std::signbit(std::sin(phase)) == std::signbit(std::sin(previousPhase))) return previous;
    return (std::rand() % 256) / 255.0 * 2 - 1;
}

// Into [0, period) for any value: a huge or negative step costs the same as
// an ordinary one, and a table index never leaves the table.
double wrap(double phase, double period) {
    phase -= period * std::floor(phase / period);
    // Rounding can lift a tiny negative phase to exactly the period, and an infinite or NaN phase
    // ends as NaN; both become 0.
    return phase >= 0 && phase < period ? phase : 0.0;
}

void put_frame(std::uint8_t* out, int frame, std::int16_t sample) {
    auto bits = std::uint16_t(sample);
    std::uint8_t* at = out + std::size_t(frame) * FRAME_BYTES;
    at[0] = at[2] = std::uint8_t(bits & 0xFF);
    at[1] = at[3] = std::uint8_t(bits >> 8);
}

// Byte 255 gives 32627 and byte 0 gives -32372, so the result fits a signed 16-bit sample.
int table_value(const std::uint8_t* table, int index) { return (table[index] - 127) * 65000 / 255; }

// What plays one tone: an oscillator, or else a wavetable, and its gain;
// neither for a type without one, which plays silence.
struct Source {
    AudioFunc func = nullptr;
    const std::uint8_t* table = nullptr;
    double gain = 0.0;
};

// Positive types index by type - 1, negative ones by -type - 1: type 2 is the square at gain 0.5,
// type -4 the falling sawtooth table at 0.45.
Source source_of(int type) {
    if (type >= 1 && type <= 5) return {AUDIO_FUNCS[type - 1], nullptr, AUDIO_VOLS[type - 1]};
    if (type == -5) return {noise, nullptr, AUDIO_VOLS[4]};
    if (type >= -4 && type <= -1) return {nullptr, AUDIO_WAVES[-type - 1], AUDIO_VOLS[-type - 1]};
    return {};
}

// One stretch of frames of one tone.
struct Segment {
    const AudioSample* tone;
    const AudioSample* next;
    float remainingBefore;
    int first;
    int end;
};

class EffectRenderer {
public:
    EffectRenderer(AudioSfx& effect, int frames, int sampleRate, float volume)
        : effect_(effect), out_(effect.buffer->data()), frames_(frames),
          time_(float(frames) / float(sampleRate)), perFrame_(time_ / float(frames)), volume_(volume) {}

    bool run() {
        if (!(time_ > 0) || effect_.samples.empty()) {
            std::memset(out_, 0, std::size_t(frames_) * FRAME_BYTES);
            return false;
        }
        float left = time_;
        int frame = 0;
        while (left > 0 && !effect_.samples.empty()) frame = segment(left, frame);
        fadeFrom(frame);
        return rendered_;
    }

private:
    // Plays the front tone for what is left of the buffer's time; the frame
    // after the stretch it took.
    int segment(float& left, int frame) {
        AudioSample& tone = effect_.samples.front();
        // Taken before the tone is shortened or popped, since a glide needs the time that was left
        // here. popFront only moves an index, so both pointers stay valid.
        Segment s{&tone, effect_.samples.next(), tone.remaining, frame, frames_};
        // NaN counts as played out; an infinite tone plays until stopped.
        if (!(tone.remaining > 0)) {
            effect_.samples.popFront();
            return frame;
        }
        if (left >= tone.remaining) {
            left -= tone.remaining;
            effect_.samples.popFront();
            // Measured from the buffer's start, so rounding does not pile up over many tones. With
            // 1000 frames at 8000 Hz (0.125 seconds), a first tone of 0.03125 seconds ends at
            // frame 250.
            s.end = int((time_ - left) / time_ * float(frames_));
        } else {
            tone.remaining -= left;
            left = 0;
        }
        if (s.end > frames_) s.end = frames_;
        // A tone too short to reach the next frame gets an empty stretch and leaves no sample.
        if (s.end < frame) s.end = frame;
        render(s);
        return s.end;
    }

    double frequencyAt(const Segment& s, int frame) const {
        const AudioSample& tone = *s.tone;
        if (!tone.glide || !s.next) return tone.frequency;
        // The share of the glide already done: a 1 second tone from 440 to 880 with 0.25 seconds
        // left starts its stretch at p 0.75, which is 770.
        double p = ((double(tone.duration) - s.remainingBefore) + (frame - s.first) * double(perFrame_)) /
                   tone.duration;
        // Written this way so that NaN, which an infinite duration gives, also becomes 0 and holds
        // the starting frequency.
        if (!(p > 0)) p = 0;
        if (p > 1) p = 1;
        return tone.frequency + p * (double(s.next->frequency) - tone.frequency);
    }

    void render(const Segment& s) {
        Source source = source_of(s.tone->type);
        double level = double(volume_) * s.tone->volume * source.gain;
        for (int j = s.first; j < s.end; j++) {
            double f = frequencyAt(s, j);
            std::int16_t sample = source.func    ? oscillator(source.func, f, level)
                                  : source.table ? wavetable(source.table, f, level)
                                                 : 0;
            put_frame(out_, j, sample);
            last_ = sample;
        }
        // A silent type or a zero volume still counts as rendered; an empty stretch does not.
        if (s.end > s.first) rendered_ = true;
    }

    std::int16_t oscillator(AudioFunc func, double f, double level) {
        // The phase moves on before the sample is taken; 440 Hz at 44100 frames a second adds
        // about 0.0627 each frame.
        effect_.phase = wrap(effect_.phase + TWO_PI * f * perFrame_, TWO_PI);
        double x = func(effect_.phase, effect_.previousPhase, effect_.previousValue);
        effect_.previousPhase = effect_.phase;
        // The value after the gains is what the next frame's oscillator gets.
        double v = x * level;
        // Noise that holds its value therefore shrinks each frame: at level 0.8 a draw of 1 gives
        // 0.8, 0.64, 0.512 until the next draw.
        effect_.previousValue = v;
        return audio_sample16(v * 32500);
    }

    std::int16_t wavetable(const std::uint8_t* table, double f, double level) {
        effect_.phase = wrap(effect_.phase + TABLE_SIZE * f * perFrame_, TABLE_SIZE);
        int k0 = int(effect_.phase);
        // Past the last entry the mask returns to the first: phase 127.5 blends entries 127 and 0,
        // while a whole phase uses one entry twice.
        int k1 = int(std::ceil(effect_.phase)) & (TABLE_SIZE - 1);
        std::int16_t a = std::int16_t(table_value(table, k0)), b = std::int16_t(table_value(table, k1));
        return audio_sample16((a + (b - a) * (effect_.phase - k0)) * level);
    }

    // The last value fades out by halving instead of stopping dead.
    void fadeFrom(int frame) {
        int w = last_;
        for (int j = frame; j < frames_; j++) {
            // From 1000 the tail runs 500, 250, 125, 62, 31 and then 0, as 15 is at the floor.
            w /= 2;
            if (std::abs(w) <= TAIL_FLOOR) w = 0;
            put_frame(out_, j, std::int16_t(w));
        }
    }

    AudioSfx& effect_;
    std::uint8_t* out_;
    int frames_;
    // Stays declared before perFrame_, whose initialiser divides it.
    float time_;
    float perFrame_;
    float volume_;
    std::int16_t last_ = 0;
    bool rendered_ = false;
};

}  // namespace

const AudioFunc AUDIO_FUNCS[5] = {sine, square, triangle, sawtooth, noise};
const double AUDIO_VOLS[5] = {0.6, 0.5, 0.6, 0.45, 0.8};

const std::uint8_t AUDIO_WAVES[4][128] = {
    // sine
    {
        128, 134, 140, 146, 152, 158, 165, 170, 176, 182, 188, 193, 198, 203, 208, 213,
        218, 222, 226, 230, 234, 237, 240, 243, 245, 248, 250, 251, 253, 254, 254, 255,
        255, 255, 254, 254, 253, 251, 250, 248, 245, 243, 240, 237, 234, 230, 226, 222,
        218, 213, 208, 203, 198, 193, 188, 182, 176, 170, 165, 158, 152, 146, 140, 134,
        128, 121, 115, 109, 103, 97, 90, 85, 79, 73, 67, 62, 57, 52, 47, 42,
        37, 33, 29, 25, 21, 18, 15, 12, 10, 7, 5, 4, 2, 1, 1, 0,
        0, 0, 1, 1, 2, 4, 5, 7, 10, 12, 15, 18, 21, 25, 29, 33,
        37, 42, 47, 52, 57, 62, 67, 73, 79, 85, 90, 97, 103, 109, 115, 121,
    },
    // square with short ramps
    {
        128, 192, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 192, 128,
        64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64,
    },
    // triangle
    {
        4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64,
        68, 72, 76, 80, 84, 88, 92, 96, 100, 104, 108, 112, 116, 120, 124, 128,
        131, 135, 139, 143, 147, 151, 155, 159, 163, 167, 171, 175, 179, 183, 187, 191,
        195, 199, 203, 207, 211, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255,
        251, 247, 243, 239, 235, 231, 227, 223, 219, 215, 211, 207, 203, 199, 195, 191,
        187, 183, 179, 175, 171, 167, 163, 159, 155, 151, 147, 143, 139, 135, 131, 128,
        124, 120, 116, 112, 108, 104, 100, 96, 92, 88, 84, 80, 76, 72, 68, 64,
        60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0,
    },
    // falling sawtooth
    {
        254, 252, 250, 248, 246, 244, 242, 240, 238, 236, 234, 232, 230, 228, 226, 224,
        222, 220, 218, 216, 214, 212, 210, 208, 206, 204, 202, 200, 198, 196, 194, 192,
        190, 188, 186, 184, 182, 180, 178, 176, 174, 172, 170, 168, 166, 164, 162, 160,
        158, 156, 154, 152, 150, 148, 146, 144, 142, 140, 138, 136, 134, 132, 130, 128,
        126, 124, 122, 120, 118, 116, 114, 112, 110, 108, 106, 104, 102, 100, 98, 96,
        94, 92, 90, 88, 86, 84, 82, 80, 78, 76, 74, 72, 70, 68, 66, 64,
        62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32,
        30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0,
    },
};

std::int16_t audio_sample16(double value) {
    // The checks come before the cast, which is undefined for NaN and for values outside the
    // 16-bit range.
    if (std::isnan(value)) return 0;
    if (value <= -32768.0) return -32768;
    if (value >= 32767.0) return 32767;
    return std::int16_t(value);
}

bool audio_render_sfx(AudioSfx& effect, int frames, int sampleRate, float volume) {
    // Keeps the renderer's constructor from dividing by zero; the buffer and the tones stay
    // untouched.
    if (frames <= 0 || sampleRate <= 0) return false;
    return EffectRenderer(effect, frames, sampleRate, volume).run();
}
