// The Synth on SDL's real (silent, "dummy") audio device: who owns the one
// device, and the pause after silence.
#include <gtest/gtest.h>

#include <cstdlib>

#include "synth_device.h"
#include "synth_fixtures.h"

namespace {

struct Destroy {
    void operator()(Synth* synth) const { audio_destroy(synth); }
};
using Owned = std::unique_ptr<Synth, Destroy>;

class SynthDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

}  // namespace

TEST_F(SynthDevice, ASecondSynthLeavesTheFirstOnePlaying) {
    Owned first(audio_create());
    ASSERT_NE(first, nullptr);
    // The device opens with the first sound.
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    first->test(50);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    {
        Owned second(audio_create());
        ASSERT_NE(second, nullptr);
        // Its starts play nothing and touch no device.
        second->test(50);
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
        second->pause(true);
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    }
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    // The first one's callbacks still come: its effect plays out.
    first->sfx(effect_of({tone(1, 440, 0.1f)}), false, 1, false);
    EXPECT_TRUE(wait_until([&] { return first->sfxCount() == 0; }, 5000));
    first.reset();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    Owned third(audio_create());
    third->test(50);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
}

TEST_F(SynthDevice, SilencePausesTheDeviceAndAStartResumesIt) {
    Owned synth(audio_create());
    ASSERT_NE(synth, nullptr);
    synth->test(100);
    // 90 callbacks of a thirtieth of a second after the tone.
    ASSERT_TRUE(wait_until([] { return SDL_GetAudioStatus() == SDL_AUDIO_PAUSED; }, 15000));
    synth->test(100);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(wait_until([&] { return synth->sfxCount() == 0; }, 5000));
}
