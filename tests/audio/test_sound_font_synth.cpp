// The synthesizer on the built-in font (whose pitch and level are known)
// and, when Debian's General MIDI font is installed, on a real font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "audio_fixtures.h"
#include "minimal_sound_font.h"
#include "sound_font_synth.h"

namespace {

// The same rate as the built-in sample, so key 60 without bend steps through the ramp one sample
// per frame.
constexpr int Rate = 22050;

std::unique_ptr<SoundFontSynth> built_in_mono() {
    auto synth = SoundFontSynth::load(AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT_SIZE);
    synth->output(SoundFontSynth::Mono, Rate, 0);
    return synth;
}

// The channel count must match the synth's output mode, since frames counts stereo pairs as one
// and the buffer is sized from both. Passing false makes the synth overwrite the buffer instead of
// adding to it.
std::vector<std::int16_t> render(SoundFontSynth& synth, int frames, int channels = 1) {
    std::vector<std::int16_t> out(std::size_t(frames) * channels);
    synth.render(out.data(), frames, false);
    return out;
}

}  // namespace

// The ramp's loop is 49 samples at 22050 Hz on root key 60: 450 Hz there.
TEST(SoundFontSynth, PitchFollowsKeyAndBend) {
    struct Case {
        int key;
        int bend;
        double hertz;
    };
    // Twelve keys double the pitch. A bend of 8192 is the centre and the range is two semitones
    // each way: bend 0 gives 450 * 2^(-2/12), about 400.9 Hz, while 16383 falls one step short of
    // the full two semitones up.
    const Case cases[] = {
        {60, 8192, 450.0},
        {72, 8192, 900.0},
        {48, 8192, 225.0},
        {60, 16383, 450.0 * std::exp2(2.0 / 12 * 8191 / 8192)},
        {60, 0, 450.0 * std::exp2(-2.0 / 12)},
    };
    for (const Case& c : cases) {
        auto synth = built_in_mono();
        synth->channelPitchBend(0, c.bend);
        synth->channelNoteOn(0, c.key, 1.0f);
        // Rendering Rate frames gives exactly one second of sound to count crossings in.
        double measured = crossings_per_second(render(*synth, Rate), Rate);
        EXPECT_NEAR(measured, c.hertz, c.hertz * 0.002) << "key " << c.key << " bend " << c.bend;
    }
}

// A released voice still counts as active until its release has been rendered, so each check of
// the voice count after a release comes after a render.
TEST(SoundFontSynth, ReleasedNotesEndAndVelocityZeroReleases) {
    auto synth = built_in_mono();
    synth->channelNoteOn(0, 60, 1.0f);
    synth->channelNoteOn(0, 64, 1.0f);
    EXPECT_EQ(synth->activeVoices(), 2);
    render(*synth, 256);
    synth->channelNoteOff(0, 60);
    // Key 67 is started and released outside the channels, key 60 is released on channel 0, and
    // key 64 is left alone, so one voice remains after 2048 frames.
    synth->noteOn(synth->channelPreset(0), 67, 1.0f);
    synth->noteOn(synth->channelPreset(0), 67, 0.0f);  // outside the channels: another voice
    EXPECT_GT(peak(render(*synth, 2048)), 0);
    EXPECT_EQ(synth->activeVoices(), 1);
    synth->channelControl(0, 123, 0);  // all notes off
    render(*synth, 2048);
    EXPECT_EQ(synth->activeVoices(), 0);
    EXPECT_EQ(peak(render(*synth, 256)), 0);
}

TEST(SoundFontSynth, SustainPedalHoldsReleasedNotes) {
    auto synth = built_in_mono();
    // The pedal has to be down before the note-off arrives. The 4096 frames, about 186 ms, are far
    // longer than the font's release, so a voice that is still active is being held by the pedal.
    synth->channelControl(0, 64, 127);
    synth->channelNoteOn(0, 60, 1.0f);
    synth->channelNoteOff(0, 60);
    render(*synth, 4096);
    EXPECT_EQ(synth->activeVoices(), 1);
    synth->channelControl(0, 64, 0);
    render(*synth, 4096);
    EXPECT_EQ(synth->activeVoices(), 0);
}

TEST(SoundFontSynth, LevelFollowsVelocityVolumeAndGain) {
    auto level = [](auto setUp, float velocity) {
        auto synth = built_in_mono();
        // Settings go in before the note starts, so they apply to it from its first frame.
        setUp(*synth);
        synth->channelNoteOn(0, 60, velocity);
        std::vector<std::int16_t> out = render(*synth, 4096);
        // The first 2048 frames are left out, so the peak is taken after the note's start has
        // settled.
        return peak(std::vector<std::int16_t>(out.begin() + 2048, out.end()));
    };
    auto nothing = [](SoundFontSynth&) {};
    // The gain goes with the square of volume and of velocity: 25674 * (100/127)^2 is about 15918,
    // and half the velocity gives a quarter of that, about 3980.
    int full = level(nothing, 1.0f);
    // The ramp peaks at 25674 and the channel volume starts at 100 of 127.
    EXPECT_NEAR(full, 25674 * std::pow(100.0 / 127, 2), 300);
    EXPECT_NEAR(level(nothing, 0.5f), full / 4.0, 100);
    EXPECT_EQ(level([](SoundFontSynth& s) { s.channelControl(0, 7, 0); }, 1.0f), 0);
    EXPECT_NEAR(level([](SoundFontSynth& s) { s.channelControl(0, 7, 127); }, 1.0f), 25674, 300);
    // This output call replaces the 0 dB one made by built_in_mono(). A gain of -6.0206 dB is a
    // factor of one half.
    EXPECT_NEAR(level([](SoundFontSynth& s) { s.output(SoundFontSynth::Mono, Rate, -6.0206f); }, 1.0f), full / 2.0,
                100);
}

TEST(SoundFontSynth, StereoPansAndMixingSaturates) {
    auto synth = SoundFontSynth::load(AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT_SIZE);
    synth->output(SoundFontSynth::StereoInterleaved, Rate, 0);
    synth->channelControl(0, 10, 0);  // hard left
    synth->channelNoteOn(0, 60, 1.0f);
    std::vector<std::int16_t> stereo = render(*synth, 1024, 2);
    int left = 0, right = 0;
    // Samples alternate left and right, so even indexes are the left channel.
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        left = std::max(left, std::abs(int(stereo[i])));
        right = std::max(right, std::abs(int(stereo[i + 1])));
    }
    EXPECT_GT(left, 10000);
    EXPECT_LT(right, 200);

    // Mixing adds to what the buffer holds and saturates instead of
    // wrapping.
    auto a = built_in_mono(), b = built_in_mono();
    a->channelNoteOn(0, 60, 1.0f);
    b->channelNoteOn(0, 60, 1.0f);
    // Both synths are in the same state, so what a renders alone is also what b adds to the mixed
    // buffer.
    std::vector<std::int16_t> alone = render(*a, 512);
    // With 30000 already in the buffer, anything above 2767 must stop at 32767: a sample of 5000
    // would make 35000, which wraps to a negative number in 16 bits.
    std::vector<std::int16_t> mixed(512, 30000);
    b->render(mixed.data(), 512, true);
    for (std::size_t i = 0; i < mixed.size(); i++)
        EXPECT_EQ(mixed[i], std::clamp(30000 + alone[i], -32768, 32767)) << i;
}

TEST(SoundFontSynth, CopySharesTheFontButNotTheVoices) {
    auto original = built_in_mono();
    // Sounding before the copy is made, so the zero below shows that voices are not carried over.
    original->channelNoteOn(0, 60, 1.0f);
    auto copy = original->copy();
    EXPECT_EQ(copy->activeVoices(), 0);
    EXPECT_EQ(copy->presetCount(), 1);
    copy->channelNoteOn(0, 60, 1.0f);
    // The copy keeps the mono output it was copied with.
    EXPECT_EQ(render(*copy, 1024), render(*original, 1024));
    // Destroying the original must not free the font, because the copy goes on reading its
    // samples.
    original.reset();
    EXPECT_GT(peak(render(*copy, 1024)), 10000);
}

TEST(SoundFontSynth, ProgramsFallBackToAPresetTheFontHas) {
    auto synth = built_in_mono();
    // The built-in font has just bank 0, program 0, so a missing program selects preset 0 instead
    // of leaving the channel silent.
    synth->channelProgram(0, 40);
    EXPECT_EQ(synth->channelPreset(0), 0);
    synth->channelProgram(9, 0);  // drums, and the font has no bank 128
    EXPECT_EQ(synth->channelPreset(9), 0);
    // Channels run from 0 to 15 and this font's only preset index is 0. Numbers outside those
    // ranges are ignored and start no voice.
    synth->channelNoteOn(16, 60, 1.0f);
    synth->channelNoteOn(-1, 60, 1.0f);
    synth->noteOn(1, 60, 1.0f);
    EXPECT_EQ(synth->activeVoices(), 0);
}

TEST(SoundFontSynth, GeneralMidiFontPlaysPianoAndDrums) {
    std::FILE* file = std::fopen("/usr/share/sounds/sf2/TimGM6mb.sf2", "rb");
    if (!file) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    auto synth = SoundFontSynth::load(file);
    // The font has been read in full by load(), so the file can be closed before anything is
    // played.
    std::fclose(file);
    ASSERT_TRUE(synth);
    EXPECT_GT(synth->presetCount(), 128);
    synth->output(SoundFontSynth::Mono, Rate, 0);
    EXPECT_EQ(synth->channelPreset(0), synth->presetIndex(0, 0));
    // Channel 9 takes its presets from bank 128, the drum bank, when the font has one; the other
    // channel checked here starts at bank 0.
    EXPECT_EQ(synth->channelPreset(9), synth->presetIndex(128, 0));
    synth->channelProgram(0, 40);
    EXPECT_EQ(synth->channelPreset(0), synth->presetIndex(0, 40));
    synth->channelNoteOn(9, 38, 1.0f);  // snare
    EXPECT_GT(peak(render(*synth, 4096)), 1000);
}
