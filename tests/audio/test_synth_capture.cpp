// What the Synth plays, captured by SDL's disk audio driver (raw signed
// 16-bit little-endian stereo at 44100 Hz, written in real time) and
// measured with sox.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "synth_device.h"
#include "synth_fixtures.h"

namespace {

constexpr const char* GENERAL_MIDI_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Destroy {
    void operator()(SynthImpl* synth) const { audio_destroy(synth); }
};

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

// A value of sox's stat report, such as "RMS     amplitude"; NaN when absent.
double stat_value(const std::string& report, const std::string& name) {
    std::size_t at = report.find(name + ":");
    return at == std::string::npos ? NAN : std::atof(report.c_str() + at + name.size() + 1);
}

class SynthCapture : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = ::testing::TempDir() + "synth_capture_" + std::to_string(::getpid()) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        synth_.reset(static_cast<SynthImpl*>(audio_create()));
        ASSERT_NE(synth_, nullptr);
    }
    void TearDown() override {
        synth_.reset();
        std::remove(file_.c_str());
    }

    // Closes the device, so the whole capture is on disk, and reads it.
    std::vector<std::int16_t> finish() {
        synth_.reset();
        std::ifstream in(file_, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    // The frame where sound begins: the device writes a period of silence
    // before the first callback's output.
    static long first_sound(const std::vector<std::int16_t>& samples) {
        for (std::size_t i = 0; i < samples.size(); i++)
            if (samples[i]) return long(i / 2);
        return -1;
    }

    // sox's statistics of `seconds` from frame `start`, on the left channel
    // after the effects given (sox's rough frequency reads a pure tone, so
    // a filter keeps only the fundamental of a richer one).
    std::string stat(long start, double seconds, const std::string& filter = "") const {
        return run("sox -t raw -r 44100 -e signed -b 16 -c 2 '" + file_ + "' -n remix 1 " + filter + " trim " +
                   std::to_string(start) + "s " + std::to_string(seconds) + " stat 2>&1");
    }

    std::string file_;
    std::unique_ptr<SynthImpl, Destroy> synth_;
};

}  // namespace

TEST_F(SynthCapture, ASineEffectHasItsLevelAndPitchAndThenSilence) {
    synth_->sfx(effect_of({tone(1, 440, 1.0f)}), false, 1, false);
    ASSERT_TRUE(wait_until([&] { return synth_->sfxCount() == 0; }, 10000));
    SDL_Delay(300);
    std::vector<std::int16_t> samples = finish();
    long start = first_sound(samples);
    ASSERT_GE(start, 0);
    std::string both = run("sox -t raw -r 44100 -e signed -b 16 -c 2 '" + file_ + "' -n trim " +
                           std::to_string(start) + "s 1.0 stat 2>&1");
    EXPECT_NEAR(stat_value(both, "RMS     amplitude"), 0.4208, 0.4208 * 0.01) << both;
    std::string left = stat(start, 1.0);
    EXPECT_NEAR(stat_value(left, "Rough   frequency"), 440, 2) << left;
    std::size_t quiet = std::size_t(start + RATE + CALLBACK_FRAMES) * 2;
    ASSERT_LT(quiet, samples.size());
    for (std::size_t i = quiet; i < samples.size(); i++) ASSERT_EQ(samples[i], 0) << "frame " << i / 2;
}

// A paused disk device goes on writing silence, so the file cannot tell a
// pause from a quiet stream: the device's status does.
TEST_F(SynthCapture, NinetySilentCallbacksPauseTheDevice) {
    synth_->test(100);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(wait_until([] { return SDL_GetAudioStatus() == SDL_AUDIO_PAUSED; }, 15000));
    EXPECT_TRUE(synth_->paused());
}

TEST_F(SynthCapture, EightBitPcmPlaysAtItsPitch) {
    // A 1 kHz square of unsigned 8-bit samples at 22050 Hz.
    std::vector<unsigned char> square(22050);
    for (std::size_t i = 0; i < square.size(); i++) square[i] = (i * 2000 / 22050) % 2 ? 200 : 56;
    ASSERT_TRUE(synth_->pcm(22050, AUDIO_U8, 1, square.data(), square.size(), false));
    SDL_Delay(1300);
    std::vector<std::int16_t> samples = finish();
    long start = first_sound(samples);
    ASSERT_GE(start, 0);
    std::string report = stat(start, 0.8, "sinc -1500");
    EXPECT_NEAR(stat_value(report, "Rough   frequency"), 1000, 5) << report;
}

TEST_F(SynthCapture, AGeneralMidiFontPlaysMiddleC) {
    if (access(GENERAL_MIDI_FONT, R_OK) != 0) GTEST_SKIP() << "no " << GENERAL_MIDI_FONT;
    ASSERT_TRUE(synth_->useSoundFont(GENERAL_MIDI_FONT));
    // Any start opens the device; a tone of no time sounds nothing.
    synth_->test(0);
    AudioChannel* channel = synth_->channel(0);
    // Music strings start channels; here the note is played by hand, with
    // the device's callback held off.
    SDL_LockAudio();
    channel->stopRequested = false;
    channel->synth->noteOn(0, 60, 1.0f);
    SDL_UnlockAudio();
    SDL_Delay(1200);
    std::vector<std::int16_t> samples = finish();
    long start = first_sound(samples);
    ASSERT_GE(start, 0);
    std::string report = stat(start + RATE / 10, 0.5, "sinc -t 50 -350");
    EXPECT_NEAR(stat_value(report, "Rough   frequency"), 261.6, 261.6 * 0.01) << report;
}
