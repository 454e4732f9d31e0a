// The Synth's bookkeeping and the mixer, one callback at a time with no
// device: limits and ids, mixing, silence and muting, the music channels,
// the MIDI and PCM voices and the sound font.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bytes.h"
#include "minimal_sound_font.h"
#include "synth_fixtures.h"

namespace {

// Starts effects, notes and streams on a Synth from quiet_synth(), pulls the mix out with
// callback() and compares it with silence, with an effect's own buffer or with known values. For
// streams, counting_frames() builds the input, while counting_left() gives the samples expected
// from a position and left() picks the real ones out of the stereo output. Time passes only
// through callback(), so lengths are counted in callbacks, thirty to the second. The sound font
// tests share a fixture that writes a small font to a temporary file.
std::vector<std::int16_t> silence(int callbacks = 1) {
    return std::vector<std::int16_t>(std::size_t(callbacks) * CALLBACK_FRAMES * 2, 0);
}

// Stereo 16-bit frames at 44100 Hz whose samples count up from 0: played
// as they are, and where a stream came from shows in its values.
std::vector<std::uint8_t> counting_frames(int frames) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < frames; i++)
        for (int side = 0; side < 2; side++) {
            // The low byte goes first, as in AUDIO_S16LSB: frame 300 is stored as 44, 1 on each
            // side. The count must stay below 32768 for the samples to keep rising.
            bytes.push_back(std::uint8_t(i & 0xFF));
            bytes.push_back(std::uint8_t(i >> 8));
        }
    return bytes;
}

std::vector<std::int16_t> counting_left(int from, int count) {
    std::vector<std::int16_t> values;
    for (int i = 0; i < count; i++) values.push_back(std::int16_t(from + i));
    return values;
}

std::vector<std::int16_t> left(const std::vector<std::int16_t>& stereo, int from = 0, int count = -1) {
    std::vector<std::int16_t> out;
    int frames = int(stereo.size() / 2);
    // A negative count reads to the end. A given range is not checked against the size, so it must
    // lie inside the samples.
    for (int i = from; i < (count < 0 ? frames : from + count); i++) out.push_back(stereo[std::size_t(2 * i)]);
    return out;
}

}  // namespace

TEST(SynthLimits, TestToneIgnoresTheLimitAndUnknownIdsStopNothing) {
    auto synth = quiet_synth();
    // Four effects are as many as inspire() starts from a longer queue. The test tone still gets
    // in as the fifth.
    for (unsigned id = 1; id <= 4; id++) synth->sfx(effect_of({tone(1, 440, 1.0f)}), false, id, false);
    synth->test(500);
    EXPECT_EQ(synth->sfxCount(), 5u);
    // Stopping an unknown id reports true as well, so only the count tells whether an effect went
    // away.
    EXPECT_TRUE(synth->stopSfx(99));
    EXPECT_EQ(synth->sfxCount(), 5u);
    EXPECT_TRUE(synth->stopSfx(2));
    EXPECT_EQ(synth->sfxCount(), 4u);
    EXPECT_FALSE(synth->sfx(nullptr, false, 1, false));
}

TEST(SynthLimits, EffectIdsSkipZero) {
    const struct {
        // Adding 1 to 4294967295 wraps to 0, which is no valid id, so the next one is 1.
        unsigned last, next;
    } cases[] = {{0, 1}, {41, 42}, {4294967294u, 4294967295u}, {4294967295u, 1}};
    for (const auto& c : cases) EXPECT_EQ(audio_next_sfx_id(c.last), c.next) << c.last;
    auto synth = quiet_synth();
    EXPECT_EQ(synth->sfxId(), 1u);
    EXPECT_EQ(synth->sfxId(), 2u);
}

TEST(SynthLimits, InspireStartsFourWaitingEffectsAndDropsTheRest) {
    auto synth = quiet_synth();
    // The third argument makes the effects wait: they are neither counted nor heard until
    // inspire() is called.
    for (unsigned id = 1; id <= 5; id++) synth->sfx(effect_of({tone(1, 440, 1.0f)}), true, id, false);
    EXPECT_EQ(synth->sfxCount(), 0u);
    EXPECT_TRUE(callback(*synth) == silence());
    synth->inspire();
    EXPECT_EQ(synth->sfxCount(), 4u);
    synth->inspire();
    EXPECT_EQ(synth->sfxCount(), 4u);
}

TEST(SynthMixing, OneEffectIsCopiedAndASecondIsMixedWithSaturation) {
    auto synth = quiet_synth();
    AudioSfx* sine = effect_of({tone(1, 440, 1.0f)});
    synth->sfx(sine, false, 1, false);
    std::vector<std::int16_t> alone = callback(*synth);
    // A lone effect reaches the output byte for byte, without passing through any scaling.
    EXPECT_EQ(std::memcmp(alone.data(), sine->buffer->data(), CALLBACK_BYTES), 0);

    AudioSfx* square = effect_of({tone(2, 300, 1.0f)});
    synth->sfx(square, false, 2, false);
    std::vector<std::int16_t> both = callback(*synth);
    // Both effects last a second, so after two callbacks they are still alive and their buffers
    // hold what was just mixed.
    const auto* a = reinterpret_cast<const std::int16_t*>(sine->buffer->data());
    const auto* b = reinterpret_cast<const std::int16_t*>(square->buffer->data());
    // The two 16-bit samples are added as int, so the sum cannot wrap before it is clamped.
    for (std::size_t i = 0; i < both.size(); i++) ASSERT_EQ(both[i], std::clamp(a[i] + b[i], -32768, 32767)) << i;

    // Two triangles held at -19500 sum beyond the 16-bit range.
    auto loud = quiet_synth();
    for (unsigned id = 1; id <= 2; id++) loud->sfx(effect_of({tone(3, 0, 1.0f)}), false, id, false);
    std::vector<std::int16_t> saturated = callback(*loud);
    // -19500 - 19500 = -39000, which is held at -32768 on both sides of every frame.
    EXPECT_EQ(std::count(saturated.begin(), saturated.end(), -32768), long(saturated.size()));
}

TEST(SynthSilence, NinetySilentCallbacksPauseAndTheCountStartsAgain) {
    auto synth = quiet_synth();
    EXPECT_FALSE(synth->paused());
    // 89 silent callbacks are one short of the limit; the next one pauses.
    for (int i = 0; i < 89; i++) ASSERT_TRUE(callback(*synth) == silence());
    EXPECT_FALSE(synth->paused());
    callback(*synth);
    EXPECT_TRUE(synth->paused());
    // Silent callbacks while paused do not count.
    for (int i = 0; i < 10; i++) callback(*synth);
    // Setting mute to false wakes the Synth although it was not muted. It takes the full ninety
    // callbacks again, so the count restarted from zero.
    synth->mute(false);
    EXPECT_FALSE(synth->paused());
    for (int i = 0; i < 89; i++) callback(*synth);
    EXPECT_FALSE(synth->paused());
    callback(*synth);
    EXPECT_TRUE(synth->paused());
}

TEST(SynthSilence, ALoopingEmptyWaveKeepsTheDeviceAwake) {
    auto synth = quiet_synth();
    AudioWave empty;
    synth->sfx(audio_sfx(&empty), false, 1, true);
    // 200 callbacks are well past the ninety that pause an idle Synth. The looping effect never
    // ends, and its presence alone holds the pause off.
    for (int i = 0; i < 200; i++) callback(*synth);
    EXPECT_FALSE(synth->paused());
    EXPECT_EQ(synth->sfxCount(), 1u);
}

TEST(SynthSilence, AMutedEffectStillEndsOnTime) {
    auto synth = quiet_synth();
    synth->mute(true);
    EXPECT_TRUE(synth->mute());
    synth->sfx(effect_of({tone(1, 440, 1.0f)}), false, 1, false);
    int callbacks = 0;
    // The bound of 40 ends the loop if the effect never retires. One second should take about
    // thirty callbacks, muted or not, which also stays below the ninety that pause.
    while (synth->sfxCount() > 0 && callbacks < 40) {
        ASSERT_TRUE(callback(*synth) == silence());
        callbacks++;
    }
    EXPECT_NEAR(callbacks, 30, 1);
    EXPECT_FALSE(synth->paused());
}

TEST(SynthVolumes, SettersClampAndStoreZeroForNaN) {
    const struct {
        // NaN needs its own handling, since each comparison with it is false and a plain clamp
        // would let it through. Infinity clamps like any large number.
        float in, stored;
    } cases[] = {{-0.5f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    auto synth = quiet_synth();
    for (const auto& c : cases) {
        synth->sfxVolume(c.in);
        synth->musicVolume(c.in);
        synth->pcmVolume(c.in);
        EXPECT_EQ(synth->sfxVolume(), c.stored) << c.in;
        EXPECT_EQ(synth->musicVolume(), c.stored) << c.in;
        EXPECT_EQ(synth->pcmVolume(), c.stored) << c.in;
    }
}

TEST(SynthChannels, ChannelsStartStoppedAndTheirSumClamps) {
    auto synth = quiet_synth();
    EXPECT_EQ(synth->channelCount(), 2);
    EXPECT_FALSE(synth->channelPlaying(0));
    EXPECT_FALSE(synth->channelPlaying(1));
    // The note is sounding in the channel's synth, but a stopped channel adds nothing to the mix.
    synth->channel(0)->synth->noteOn(0, 60, 1.0f);
    EXPECT_TRUE(callback(*synth) == silence());

    auto one = quiet_synth();
    one->channel(0)->stopRequested = false;
    one->channel(0)->synth->noteOn(0, 60, 1.0f);
    // One channel alone stays inside the 16-bit range. The extremes found further down therefore
    // come from adding two channels.
    std::vector<std::int16_t> single = callback(*one);
    EXPECT_LT(*std::max_element(single.begin(), single.end()), 32767);
    EXPECT_GT(*std::min_element(single.begin(), single.end()), -32768);

    for (int c = 0; c < 2; c++) {
        synth->channel(c)->stopRequested = false;
        synth->channel(c)->synth->noteOn(0, 60, 1.0f);
    }
    std::vector<std::int16_t> sum = callback(*synth);
    EXPECT_EQ(*std::max_element(sum.begin(), sum.end()), 32767);
    EXPECT_EQ(*std::min_element(sum.begin(), sum.end()), -32768);
    synth->mute(true);
    EXPECT_TRUE(callback(*synth) == silence());
}

TEST(SynthVoices, EightBitMonoConvertsToEightTimesItsLength) {
    const struct {
        unsigned format;
        int channels;
        // From 22050 Hz mono, the rate, the channels and the sample size each double: 2 * 2 * 2 =
        // 8. 16-bit input saves one doubling and stereo input another.
        int multiple;
    } cases[] = {{AUDIO_U8, 1, 8}, {AUDIO_S16LSB, 1, 4}, {AUDIO_S16LSB, 2, 2}};
    SDL_AudioSpec device{};
    device.freq = RATE;
    device.format = AUDIO_S16LSB;
    device.channels = 2;
    std::vector<unsigned char> data(4400, 128);
    for (const auto& c : cases) {
        AudioClip clip;
        ASSERT_TRUE(audio_convert(device, 22050, c.format, c.channels, data.data(), data.size(), clip));
        EXPECT_EQ(clip.length, int(data.size()) * c.multiple) << c.format << " " << c.channels;
        audio_clip_free(clip);
    }
}

TEST(SynthVoices, RefusedConversionsChangeNothing) {
    std::vector<unsigned char> data(1000, 0);
    // Some values look valid once cut to a narrower type: 0x10008 becomes 8, which is AUDIO_U8,
    // and 257 channels become 1. They have to be checked at full width.
    const struct {
        const char* name;
        int rate;
        unsigned format;
        int channels;
        // The last two sizes claim far more than the 1000 bytes in data, so they must be refused
        // before anything is read. Eight times the largest does not fit std::size_t.
        std::size_t size;
    } cases[] = {
        {"no rate", 0, AUDIO_U8, 1, 1000},
        {"negative rate", -22050, AUDIO_U8, 1, 1000},
        {"unknown format", 22050, 0x1234, 1, 1000},
        {"format beyond 16 bits", 22050, 0x10008, 1, 1000},
        {"no channels", 22050, AUDIO_U8, 0, 1000},
        {"channels beyond a byte", 22050, AUDIO_U8, 257, 1000},
        {"no whole frame", 22050, AUDIO_S16LSB, 2, 3},
        {"nothing", 22050, AUDIO_U8, 1, 0},
        {"beyond the cap", 22050, AUDIO_U8, 1, std::size_t(1) << 40},
        {"size times multiplier overflows", 22050, AUDIO_U8, 1, ~std::size_t(0) / 2},
    };
    auto synth = quiet_synth();
    // Starting from a paused Synth shows that a refused start does not wake it, while the accepted
    // one at the end does.
    synth->pause(true);
    for (const auto& c : cases) {
        EXPECT_FALSE(synth->pcm(c.rate, c.format, c.channels, data.data(), c.size, false)) << c.name;
        // midi() takes no format, so the cases whose only flaw is the format would be accepted by
        // it and are left out.
        if (c.format == AUDIO_S16LSB || c.format == AUDIO_U8) {
            EXPECT_FALSE(synth->midi(c.rate, c.channels, data.data(), c.size, false, 1)) << c.name;
        }
    }
    EXPECT_FALSE(synth->stopPcm());
    EXPECT_FALSE(synth->stopMidi(0));
    EXPECT_FALSE(synth->pcm(22050, AUDIO_U8, 1, nullptr, 10, false));
    EXPECT_TRUE(synth->paused());
    EXPECT_TRUE(synth->pcm(22050, AUDIO_U8, 1, data.data(), data.size(), false));
    EXPECT_FALSE(synth->paused());
}

TEST(SynthVoices, TheLastCallbackMixesTheRemainderAndALoopStartsAgain) {
    std::vector<std::uint8_t> frames = counting_frames(CALLBACK_FRAMES + 100);
    for (bool loop : {false, true}) {
        auto synth = quiet_synth();
        // The frames already have the device's rate, channels and format, so they arrive unchanged
        // and can be compared exactly.
        ASSERT_TRUE(synth->midi(RATE, 2, frames.data(), frames.size(), loop, 7));
        EXPECT_EQ(left(callback(*synth)), counting_left(0, CALLBACK_FRAMES));
        std::vector<std::int16_t> second = callback(*synth);
        EXPECT_EQ(left(second, 0, 100), counting_left(CALLBACK_FRAMES, 100));
        // The rest of the callback stays silent even when looping: the stream starts again with
        // the next callback, not in the middle of this one.
        EXPECT_EQ(left(second, 100), std::vector<std::int16_t>(CALLBACK_FRAMES - 100, 0));
        std::vector<std::int16_t> third = callback(*synth);
        std::vector<std::int16_t> expected = loop ? counting_left(0, CALLBACK_FRAMES) : left(silence());
        EXPECT_EQ(left(third), expected);
        // Id 0 stops the voice whatever its own id, here 7. The result is true only for the loop,
        // as the other stream has already ended.
        EXPECT_EQ(synth->stopMidi(0), loop);
    }
}

TEST(SynthVoices, MidiWhilePlayingTakesTheNewIdAndPcmIsRefused) {
    std::vector<std::uint8_t> frames = counting_frames(3 * CALLBACK_FRAMES);
    auto synth = quiet_synth();
    ASSERT_TRUE(synth->midi(RATE, 2, frames.data(), frames.size(), false, 5));
    callback(*synth);
    std::vector<std::uint8_t> other(frames.size(), 0);
    // The call succeeds, but only the id changes. The new data is all zeros, and the counting
    // frames go on from where they were.
    EXPECT_TRUE(synth->midi(RATE, 2, other.data(), other.size(), false, 9));
    EXPECT_EQ(left(callback(*synth)), counting_left(CALLBACK_FRAMES, CALLBACK_FRAMES));
    EXPECT_FALSE(synth->stopMidi(5));
    EXPECT_TRUE(synth->stopMidi(9));

    ASSERT_TRUE(synth->pcm(RATE, AUDIO_S16LSB, 2, frames.data(), frames.size(), false));
    EXPECT_FALSE(synth->pcm(RATE, AUDIO_S16LSB, 2, other.data(), other.size(), false));
    EXPECT_EQ(left(callback(*synth)), counting_left(0, CALLBACK_FRAMES));
    synth->pcmVolume(0.5f);
    // The volume acts on a voice already playing. This callback begins at frame CALLBACK_FRAMES,
    // whose value is halved; the next value is one higher and truncates to the same half.
    EXPECT_EQ(left(callback(*synth), 0, 2), (std::vector<std::int16_t>{CALLBACK_FRAMES / 2, CALLBACK_FRAMES / 2}));
    EXPECT_TRUE(synth->stopPcm());
    EXPECT_FALSE(synth->stopPcm());
}

class SynthSoundFont : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side from writing and removing each
        // other's file.
        path_ = ::testing::TempDir() + "synth_font_" + std::to_string(::getpid()) + ".sf2";
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(AUDIO_MINIMAL_SOUND_FONT, 1, AUDIO_MINIMAL_SOUND_FONT_SIZE, file);
        std::fclose(file);
    }
    void TearDown() override { std::remove(path_.c_str()); }
    std::string path_;
};

TEST_F(SynthSoundFont, TheBuiltInFontCannotBeChosenAgain) {
    auto synth = quiet_synth();
    synth->sfx(effect_of({tone(1, 440, 1.0f)}), false, 1, false);
    // The built-in font is already in use after the first sound, so choosing it reports false. The
    // playing effect is stopped all the same.
    EXPECT_FALSE(synth->useSoundFont(nullptr));
    EXPECT_EQ(synth->sfxCount(), 0u);
    EXPECT_EQ(synth->useSoundFont(), "");
    ASSERT_NE(synth->channel(1)->synth, nullptr);
}

TEST_F(SynthSoundFont, AMissingFileFailsButIsRemembered) {
    auto synth = quiet_synth();
    std::string missing = path_ + ".missing";
    EXPECT_FALSE(synth->useSoundFont(missing.c_str()));
    // The failed path is what useSoundFont() reports afterwards, yet the channels still have a
    // synth to play with.
    EXPECT_EQ(synth->useSoundFont(), missing);
    EXPECT_NE(synth->channel(0)->synth, nullptr);
}

// The built-in font is read at the first sound; a font chosen before it
// is what that sound plays, on every channel.
TEST_F(SynthSoundFont, AFontChosenBeforeTheFirstSoundStaysForIt) {
    auto synth = quiet_synth();
    EXPECT_TRUE(synth->useSoundFont(path_.c_str()));
    synth->sfx(effect_of({tone(1, 440, 1.0f)}), false, 1, false);
    EXPECT_EQ(synth->channel(0)->fontPath, path_);
    ASSERT_NE(synth->channel(0)->synth, nullptr);
    ASSERT_NE(synth->channel(1)->synth, nullptr);
    // Each channel owns a synth of its own, even when both play the same font.
    EXPECT_NE(synth->channel(1)->synth.get(), synth->channel(0)->synth.get());
}

TEST_F(SynthSoundFont, TheSameFileTwiceLoadsOnceAndTheBuiltInComesBack) {
    auto synth = quiet_synth();
    EXPECT_TRUE(synth->useSoundFont(path_.c_str()));
    SoundFontSynth* loaded = synth->channel(0)->synth.get();
    EXPECT_TRUE(synth->useSoundFont(path_.c_str()));
    // An unchanged pointer shows that the second call kept the loaded synth. The pointer is good
    // for comparison only until another font replaces it.
    EXPECT_EQ(synth->channel(0)->synth.get(), loaded);
    EXPECT_EQ(synth->channel(0)->fontPath, path_);
    EXPECT_NE(synth->channel(1)->synth.get(), loaded);
    // Going back to the built-in font succeeds here because another font is in use. An empty path
    // stands for the built-in one.
    EXPECT_TRUE(synth->useSoundFont(nullptr));
    EXPECT_EQ(synth->channel(0)->fontPath, "");
    EXPECT_EQ(synth->useSoundFont(), "");
}

TEST(SynthHost, ResetGoesBackToTheBuiltInFontAtFullVolume) {
    auto synth = quiet_synth();
    synth->sfxVolume(0.2f);
    synth->musicVolume(0.3f);
    synth->pcmVolume(0.4f);
    synth->mute(true);
    audio_reset(synth.get());
    EXPECT_EQ(synth->sfxVolume(), 1.0f);
    EXPECT_EQ(synth->musicVolume(), 1.0f);
    // A reset restores the effect and music volumes only; the PCM volume keeps its value.
    EXPECT_EQ(synth->pcmVolume(), 0.4f);
    audio_pause(synth.get(), true);
    EXPECT_TRUE(synth->paused());
    audio_pause(synth.get(), false);
    EXPECT_FALSE(synth->paused());
    // Both calls accept a null Synth and do nothing that the test could trip over.
    audio_reset(nullptr);
    audio_pause(nullptr, true);
    AudioWave wave{tone(1, 440, 0.1f)};
    AudioSfx* effect = audio_sfx(&wave);
    // audio_sfx() moves the tones out of the wave it is given, which is left empty.
    EXPECT_TRUE(wave.empty());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->wave.size(), 1u);
    // This effect was never handed to a Synth, so the test has to destroy it.
    audio_sfx_destroy(effect);
}
