// Sound effects rendered and retired by the mixer, one callback at a time
// with no device.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

#include "audio_fixtures.h"
#include "audio_render.h"
#include "synth_fixtures.h"

namespace {

// The sample after w in the fade that follows an effect's last tone.
int faded(int w) {
    // Integer division rounds toward 0 for both signs, so 32 gives 16 and stays, while 31 and -31
    // give 15 and -15 and fall silent.
    w /= 2;
    return std::abs(w) <= 15 ? 0 : w;
}

std::vector<std::int16_t> slice(const std::vector<std::int16_t>& samples, double from, double to) {
    // Times are in seconds and the samples are of one channel. The end is exclusive and must not
    // lie beyond the samples.
    return {samples.begin() + long(from * RATE), samples.begin() + long(to * RATE)};
}

}  // namespace

TEST(SynthEffects, SineFramesFollowTheFormulaOnBothChannels) {
    auto synth = quiet_synth();
    synth->sfx(effect_of({tone(1, 440, 1.0f)}), false, 1, false);
    std::vector<std::int16_t> samples = callback(*synth);
    // The phase advances before the first sample is taken, so the sine does not start at 0: sin(2π
    // * 440 / 44100) * 0.6 * 32500 is 1221.6, cut to 1221.
    EXPECT_EQ(samples[0], 1221);
    for (int k = 1; k <= CALLBACK_FRAMES; k++) {
        double expected = std::trunc(std::sin(k * 2 * M_PI * 440 / RATE) * 0.6 * 32500);
        ASSERT_NEAR(samples[2 * (k - 1)], expected, 1) << "frame " << k;
        ASSERT_EQ(samples[2 * (k - 1)], samples[2 * (k - 1) + 1]) << "frame " << k;
    }
}

namespace {

// Callbacks until the Synth's effects are retired, and the last one's
// samples.
int callbacks_until_retired(SynthImpl& synth, std::vector<std::int16_t>& last) {
    int callbacks = 0;
    // The bound of 40 callbacks keeps an effect that never retires from hanging the test.
    while (synth.sfxCount() > 0 && callbacks < 40) {
        last = callback(synth);
        callbacks++;
    }
    return callbacks;
}

}  // namespace

TEST(SynthEffects, AToneRetiresInTheCallbackItsTimeEndsAndFadesOut) {
    std::vector<std::int16_t> last;
    auto second = quiet_synth();
    second->sfx(effect_of({tone(1, 440, 1.0f)}), false, 1, false);
    EXPECT_NEAR(callbacks_until_retired(*second, last), 30, 1);

    // 0.99 s ends 70 % into callback 30; from there each sample is the last
    // one halved toward 0, down to silence.
    auto shorter = quiet_synth();
    shorter->sfx(effect_of({tone(1, 440, 0.99f)}), false, 1, false);
    EXPECT_EQ(callbacks_until_retired(*shorter, last), 30);
    // Starts at the left sample of the last frame and walks back as long as each sample is the
    // faded form of the one before it. It stops on the last sample of the tone itself.
    std::size_t fade = last.size() - 2;
    while (fade >= 2 && last[fade] == faded(last[fade - 2])) fade -= 2;
    EXPECT_NEAR(double(fade / 2), 0.7 * CALLBACK_FRAMES, 2);
    // A tone ending on 0 would make the start of the fade impossible to see.
    EXPECT_NE(last[fade], 0);
    EXPECT_EQ(last.back(), 0);
    EXPECT_TRUE(callback(*shorter) == std::vector<std::int16_t>(CALLBACK_FRAMES * 2, 0));
}

TEST(SynthEffects, ShortTonesInOneCallbackEachTakeTheirOwnTime) {
    auto synth = quiet_synth();
    // A triangle that stays at phase 0 holds -1 × its gain × its volume.
    synth->sfx(effect_of({tone(3, 0, 0.005f, 1.0f), tone(3, 0, 0.005f, 0.5f), tone(3, 0, 0.005f, 0.25f)}), false, 1,
               false);
    std::vector<std::int16_t> left = left_of(*synth, 1);
    // The gain is 0.6, so full volume gives -1 * 0.6 * 32500 = -19500, and the others a half and a
    // quarter of it. Each tone lasts 0.005 * 44100 = 220.5 frames, and all three fit in one
    // callback.
    for (int value : {-19500, -9750, -4875})
        EXPECT_NEAR(std::count(left.begin(), left.end(), value), 220.5, 2) << value;
    EXPECT_EQ(synth->sfxCount(), 0u);
}

TEST(SynthEffects, AGlideRisesTowardTheNextToneAndALastGlideHoldsItsPitch) {
    auto synth = quiet_synth();
    synth->sfx(effect_of({tone(1, 200, 0.5f, 1.0f, true), tone(1, 400, 0.5f)}), false, 1, false);
    std::vector<std::int16_t> glide = left_of(*synth, 15);
    double previous = 0;
    for (int step = 0; step < 5; step++) {
        double pitch = crossings_per_second(slice(glide, step * 0.1, step * 0.1 + 0.1), RATE);
        EXPECT_GT(pitch, previous) << "tenth " << step;
        // The pitch is compared at the middle of each tenth of a second: 220 Hz in the first, then
        // 260, up to 380 in the last.
        EXPECT_NEAR(pitch, 200 + 200 * (step * 0.2 + 0.1), 15) << "tenth " << step;
        previous = pitch;
    }
    auto alone = quiet_synth();
    alone->sfx(effect_of({tone(1, 300, 0.5f, 1.0f, true)}), false, 1, false);
    // 14 callbacks end before the half second is over, so the fade does not disturb the count of
    // crossings.
    EXPECT_NEAR(crossings_per_second(left_of(*alone, 14), RATE), 300, 2);
}

// At frequency 0 a wavetable stays on its first byte, scaled to 16 bits and
// by its gain.
TEST(SynthEffects, WavetablesUseTheirTableAndGain) {
    const struct {
        int type;
        int sample;
    } cases[] = {{-1, 152}, {-2, 127}, {-3, -18811}, {-4, 14567}};
    for (const auto& c : cases) {
        auto synth = quiet_synth();
        synth->sfx(effect_of({tone(c.type, 0, 1.0f)}), false, 1, false);
        std::vector<std::int16_t> left = left_of(*synth, 1);
        EXPECT_EQ(std::count(left.begin(), left.end(), c.sample), CALLBACK_FRAMES) << "type " << c.type;
    }
}

TEST(SynthEffects, NoiseTakesItsNewValuesAtGainPointEight) {
    std::set<int> levels;
    // Builds the 256 levels a random byte can give, from -26000 for 0 to 26000 for 255. The
    // truncation matters, as the samples are looked up exactly.
    for (int r = 0; r < 256; r++) levels.insert(int(std::trunc(((r / 255.0) * 2 - 1) * 0.8 * 32500)));
    auto synth = quiet_synth();
    synth->sfx(effect_of({tone(-5, 500, 1.0f)}), false, 1, false);
    std::vector<std::int16_t> left = left_of(*synth, 10);
    // A new value comes where the sine of the phase changes sign.
    int checked = 0;
    double step = 2 * M_PI * 500 * (double(float(CALLBACK_FRAMES) / RATE) / CALLBACK_FRAMES);
    for (std::size_t k = 1; k < left.size(); k++) {
        // Equal signs mean that no new value is due at this frame. left[k] belongs to phase step *
        // (k + 1), because the phase moves on before each sample.
        if (std::signbit(std::sin(std::fmod(step * k, 2 * M_PI))) ==
            std::signbit(std::sin(std::fmod(step * (k + 1), 2 * M_PI))))
            continue;
        EXPECT_EQ(levels.count(left[k]), 1u) << "frame " << k << ": " << left[k];
        checked++;
    }
    // 500 Hz changes sign 1000 times a second, so ten callbacks give about 333 checks. The bound
    // makes sure that the loop did not skip nearly everything.
    EXPECT_GT(checked, 300);
}

TEST(SynthEffects, SquareRampsUpFromRest) {
    auto synth = quiet_synth();
    synth->sfx(effect_of({tone(2, 100, 1.0f)}), false, 1, false);
    std::vector<std::int16_t> left = left_of(*synth, 1);
    // 0.5, then 1.0, at gain 0.5.
    EXPECT_EQ(left[0], 8125);
    EXPECT_EQ(left[1], 16250);
    // The ramp ends at the square's level: 1.0 * 0.5 * 32500 = 16250.
    EXPECT_EQ(left[2], 16250);
}

TEST(SynthEffects, ExtremeFrequenciesStayInsideTheTables) {
    for (int type : {1, 2, 3, 4, 5, -1, -2, -3, -4, -5}) {
        for (int frequency : {INT_MAX, INT_MIN, -440}) {
            auto synth = quiet_synth();
            // INT_MIN cannot be negated in an int, so INT_MAX takes its place. The glide then runs
            // between nearly opposite extremes.
            synth->sfx(effect_of({tone(type, frequency, 0.2f, 1.0f, true), tone(type, frequency == INT_MIN ? INT_MAX : -frequency, 0.2f)}), false, 1,
                       false);
            // The two tones last 0.4 s, or 12 callbacks; the 13th allows for rounding.
            left_of(*synth, 13);
            EXPECT_EQ(synth->sfxCount(), 0u) << type << " at " << frequency;
        }
    }
}

// An oscillator and then a wavetable, both starting on the rise.
TEST(SynthEffects, OutOfRangeVolumesSaturateAndNaNIsSilent) {
    const struct {
        float volume;
        int sample;
    } cases[] = {{1e30f, 32767}, {-1e30f, -32768}, {INFINITY, 32767}, {NAN, 0}};
    for (const auto& c : cases) {
        auto synth = quiet_synth();
        synth->sfx(effect_of({tone(1, 440, 1.0f, c.volume), tone(-2, 440, 1.0f, c.volume)}), false, 1, false);
        // 31 callbacks reach past the first second, into the wavetable tone. Index RATE + 5 lies a
        // few frames after the change, clear of rounding at the border.
        std::vector<std::int16_t> left = left_of(*synth, 31);
        EXPECT_EQ(left[0], c.sample) << c.volume;
        EXPECT_EQ(left[RATE + 5], c.sample) << c.volume;
    }
}

TEST(SynthEffects, ANaNDurationIsOverAndAnInfiniteOnePlaysOn) {
    auto synth = quiet_synth();
    synth->sfx(effect_of({tone(1, 440, NAN)}), false, 1, false);
    synth->sfx(effect_of({tone(1, 440, INFINITY)}), false, 2, false);
    // One callback is enough to retire the effect of NaN length. The infinite one outlasts a
    // hundred more and goes only when stopped by its id.
    left_of(*synth, 1);
    EXPECT_EQ(synth->sfxCount(), 1u);
    left_of(*synth, 100);
    EXPECT_EQ(synth->sfxCount(), 1u);
    EXPECT_TRUE(synth->stopSfx(2));
    EXPECT_EQ(synth->sfxCount(), 0u);
}

TEST(SynthEffects, TheSampleHelperSaturatesAndMapsNaNToZero) {
    const struct {
        double in;
        int out;
    } cases[] = {{0.9, 0}, {-1.9, -1}, {32767.5, 32767}, {-32768.9, -32768}, {1e300, 32767}, {NAN, 0}};
    // Fractions are cut toward 0, so -1.9 gives -1. Converting a double such as 1e300 straight to
    // an integer is undefined in C++, so the limits must be applied first.
    for (const auto& c : cases) EXPECT_EQ(audio_sample16(c.in), c.out) << c.in;
}
