// Scripts on the headless host that show what reaches the Synth: say's PCM
// through a recording Synth, set_volume's volumes and STOP's channels on
// the host's own Synth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "headless_host.h"
#include "lmp_interpreter.h"
#include "plugin_speech.h"
#include "speech_fake_kit.h"
#include "synth_impl.h"

namespace {

// Keeps what pcm is handed; everything else does nothing.
class RecordingSynth final : public Synth {
public:
    // The bytes are copied out of the caller's buffer, because a kit such as the fake one reuses
    // its buffer for the next rendering.
    struct Pcm {
        int rate;
        unsigned format;
        int channels;
        std::vector<unsigned char> data;
        bool loop;
    };
    std::vector<Pcm> pcms;

    unsigned sfxId() override { return 1; }
    std::size_t sfxCount() const override { return 0; }
    int channelCount() const override { return 2; }
    std::string useSoundFont() override { return {}; }
    bool useSoundFont(const char*) override { return true; }
    void test(unsigned) override {}
    bool sfx(AudioSfx*, bool, unsigned, bool) override { return false; }
    bool stopSfx(unsigned) override { return true; }
    bool play(const char*, int, int, bool, bool) override { return true; }
    bool stopPlay(int) override { return true; }
    bool midi(int, int, const unsigned char*, std::size_t, bool, unsigned) override { return true; }
    bool stopMidi(unsigned) override { return true; }
    bool pcm(int rate, unsigned format, int channels, const unsigned char* data, std::size_t size, bool loop) override {
        pcms.push_back(Pcm{rate, format, channels, std::vector<unsigned char>(data, data + size), loop});
        return true;
    }
    bool stopPcm() override { return true; }
    void inspire() override {}
    void pause(bool) override {}
    void stop() override {}
    bool mute() const override { return false; }
    void mute(bool) override {}
    float sfxVolume() const override { return 1; }
    void sfxVolume(float) override {}
    float musicVolume() const override { return 1; }
    void musicVolume(float) override {}
    float pcmVolume() const override { return 1; }
    void pcmVolume(float) override {}
    void render() override {}
};

// Each test gets a new fixture and a newly opened host, while the process-wide setup runs once for
// the suite. A test may swap in `recording` or another kit; TearDown undoes both.
class AudioScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { headless_open_process(); }
    static void TearDownTestSuite() { headless_close_process(); }

    void SetUp() override {
        p = headless_open(first);
        first = false;
        // Taken before a test can swap the Synth, so that TearDown has something to put back. The
        // cast relies on the headless host's Synth being a SynthImpl.
        own = static_cast<SynthImpl*>(lmp_get_audio(p));
    }
    void TearDown() override {
        // The kit is chosen without naming an interpreter, so a fake one left in place would reach
        // the tests that follow.
        plugin_speech_use_kit(nullptr);
        // `recording` is a member of the fixture, so the host must have its own Synth back before
        // it closes.
        lmp_set_audio(p, own);
        headless_close(p);
    }

    // Returns everything printed to stdout, error messages included. A program that fails to load
    // is not run, but the capture is still ended, as the next one needs.
    std::string run(const std::string& program) {
        ::testing::internal::CaptureStdout();
        if (lmp_load_string(p, program.c_str(), true) == LM_FUNC_OK) {
            lmp_debug_set_stopped(p, false);
            lmp_run(p);
            lmp_debug_set_stopped(p, true);
        }
        return ::testing::internal::GetCapturedStdout();
    }

    // The numbers the program printed, one a line. A test runs one
    // program: a second load would add to the first.
    std::vector<float> printed_reals(const std::string& program) {
        std::string out = run(program);
        std::vector<float> numbers;
        // strtof skips leading white space, and the step past `end` drops the newline: "1.5\n2\n"
        // gives 1.5 and 2. The first text that is no number ends the list, so an error message
        // shows up as too few numbers.
        for (const char* at = out.c_str(); *at;) {
            char* end = nullptr;
            float value = std::strtof(at, &end);
            if (end == at) break;
            numbers.push_back(value);
            at = *end ? end + 1 : end;
        }
        return numbers;
    }

    // Static because the fixture is rebuilt for each test: only the first SetUp passes true to
    // headless_open.
    static bool first;
    LMPInterpreter* p = nullptr;
    SynthImpl* own = nullptr;
    RecordingSynth recording;
};

bool AudioScripts::first = true;

// No fake kit is set here. Both spellings must give the same bytes, each in a single pcm call, and
// the answer is one second per 22050 bytes plus 0.05: 22050 bytes would answer 1.05.
TEST_F(AudioScripts, SayHandsTheSynthItsSpeechOnceAndAnswersItsLength) {
    lmp_set_audio(p, &recording);
    std::vector<float> said = printed_reals("d = say \"HELLO WORLD\"\nPRINT d;\nd = say \"hello world\"\nPRINT d;\n");
    ASSERT_EQ(said.size(), 2u);
    float upper = said[0], lower = said[1];
    ASSERT_EQ(recording.pcms.size(), 2u);
    const RecordingSynth::Pcm& first = recording.pcms[0];
    EXPECT_EQ(first.rate, 22050);
    EXPECT_EQ(first.format, 8u);
    EXPECT_EQ(first.channels, 1);
    EXPECT_FALSE(first.loop);
    EXPECT_EQ(first.data, recording.pcms[1].data);
    EXPECT_NEAR(upper, float(first.data.size()) / 22050.0f + 0.05f, 1e-4);
    EXPECT_FLOAT_EQ(upper, lower);
}

TEST_F(AudioScripts, SayAnswersTheSamplesItHandedOnInBothForms) {
    lmp_set_audio(p, &recording);
    plugin_speech_use_kit(&fake_kit::KIT);
    std::string words;
    // Twenty words of seven bytes each, the space included, make the 140 bytes that need two
    // chunks.
    for (int i = 0; i < 20; i++) words += "HELLO" + std::to_string(i % 10) + " ";
    fake_kit::reset(2000);
    // 96 bytes or fewer render whole, 140 in two chunks; each rendering
    // hands on all but its lead-in.
    std::vector<float> said = printed_reals("PRINT say \"HELLO\";\nPRINT say \"" + words + "\";\n");
    const std::size_t one = 2000 - SPEECH_LEAD_IN;
    ASSERT_EQ(said.size(), 2u);
    ASSERT_EQ(recording.pcms.size(), 2u);
    EXPECT_EQ(recording.pcms[0].data.size(), one);
    // Both chunks arrive joined in one pcm call, and the lead-in is dropped from each rendering,
    // not just from the first.
    EXPECT_EQ(recording.pcms[1].data.size(), 2 * one);
    EXPECT_NEAR(said[0], float(one) / 22050.0f + 0.05f, 1e-5);
    EXPECT_NEAR(said[1], float(2 * one) / 22050.0f + 0.05f, 1e-5);
}

// With 1000 samples the lead-in takes them all, so pcm is not called at all, not even with an
// empty buffer. The answer is then 0 / 22050 + 0.05.
TEST_F(AudioScripts, ARenderingNoLongerThanItsLeadInPlaysNothing) {
    lmp_set_audio(p, &recording);
    plugin_speech_use_kit(&fake_kit::KIT);
    fake_kit::reset(1000);
    EXPECT_EQ(printed_reals("PRINT say \"HELLO\";\n"), std::vector<float>{0.05f});
    EXPECT_TRUE(recording.pcms.empty());
}

// The failing fake kit still fills its buffer with 2000 samples, so the empty recording shows that
// say goes by the kit's result and not by what the buffer holds. The missing "not reached" shows
// that the error ends the program.
TEST_F(AudioScripts, AnUnrenderableTextIsAnInvalidString) {
    lmp_set_audio(p, &recording);
    plugin_speech_use_kit(&fake_kit::KIT);
    fake_kit::reset(2000, false);
    std::string out = run("d = say \"HELLO\", 72, 64\nPRINT \"not reached\";\n");
    EXPECT_NE(out.find("Code 14, Abort Code 3"), std::string::npos) << out;
    EXPECT_NE(out.find("Message: Invalid string."), std::string::npos) << out;
    EXPECT_EQ(out.find("not reached"), std::string::npos) << out;
    EXPECT_TRUE(recording.pcms.empty());
}

// Comparing the whole output also proves that neither the empty text nor the one of spaces and a
// tab raises an error.
TEST_F(AudioScripts, BlankTextSaysNothing) {
    lmp_set_audio(p, &recording);
    EXPECT_EQ(run("say \"\"\nsay \" \t \"\nPRINT \"quiet\";\n"), "quiet\n");
    EXPECT_TRUE(recording.pcms.empty());
}

TEST_F(AudioScripts, SayWithoutASynthSaysNothing) {
    lmp_set_audio(p, nullptr);
    EXPECT_EQ(run("say \"HELLO\"\nPRINT \"quiet\";\n"), "quiet\n");
}

// This and the next test read the volumes back from the host's own Synth, so no recording is set.
TEST_F(AudioScripts, SetVolumeWithOneVolumeSetsTheMusic) {
    run("set_volume(0.2)\n");
    EXPECT_FLOAT_EQ(own->musicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(own->sfxVolume(), 1.0f);
    EXPECT_FLOAT_EQ(own->pcmVolume(), 1.0f);
}

// The second call clamps 2 to 1 for the music and -1 to 0 for the effects. It names no third
// volume, yet the PCM volume goes from 0.5 to 1: a volume left out is set to full, not kept.
TEST_F(AudioScripts, SetVolumeClampsAndTakesEffectsSecond) {
    run("set_volume(0.5, 0.5, 0.5)\nset_volume(2, -1)\n");
    EXPECT_FLOAT_EQ(own->musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(own->sfxVolume(), 0.0f);
    EXPECT_FLOAT_EQ(own->pcmVolume(), 1.0f);
}

TEST_F(AudioScripts, StopTakesChannelsAndIgnoresOnesThatDoNotExist) {
    run("PLAY \"CDEFG\", 0, 0, 1\nPLAY \"CDEFG\", 1, 0, 1\n");
    EXPECT_TRUE(own->channelPlaying(0));
    EXPECT_TRUE(own->channelPlaying(1));
    // Channel 5 does not exist and changes nothing, and 1.9 is cut to 1 rather than rounded to 2,
    // so channel 1 stops while channel 0 plays on.
    run("STOP 5\nSTOP 1.9\n");
    EXPECT_TRUE(own->channelPlaying(0));
    EXPECT_FALSE(own->channelPlaying(1));
    // A text argument is accepted as well and stops channel 0, the one still playing.
    run("STOP \"anything\"\n");
    EXPECT_FALSE(own->channelPlaying(0));
}

}  // namespace
