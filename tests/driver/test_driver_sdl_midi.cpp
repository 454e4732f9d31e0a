// MIDI resources baked from files: lengths, the byte limit, and the files
// and fonts that give no samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../audio/audio_fixtures.h"
#include "bytes.h"
#include "driver_records.h"
#include "driver_sdl_midi.h"

namespace {

// Each test gets its own folder, named after the test, so that tests reusing a name such as
// tune.mid don't overwrite each other's files.
class MidiBakeFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("orvane_midi_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        midi_ = driver_midi_create();
    }
    void TearDown() override {
        driver_midi_destroy(nullptr, midi_, driver_sdl_midi_dtor);
        std::filesystem::remove_all(folder_);
    }

    // A second write under the same name replaces the file. An empty vector may have a null data
    // pointer, so fwrite is skipped and an empty file remains.
    std::string write(const char* name, const MidiBytes& bytes) {
        std::string path = (folder_ / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    std::filesystem::path folder_;
    DriverMidi* midi_ = nullptr;
};

// Middle C from 0 to `ticks` at 480 ticks a beat and 120 bpm (0.96 ticks a
// millisecond), or with the given tempo.
MidiBytes note(std::uint32_t ticks, std::uint32_t tempo = 500000, int division = 480) {
    // Tempo is a meta event holding microseconds per beat in three bytes, high byte first, so
    // 0xFFFFFF is the slowest one that fits. The note-on follows with no delay.
    MidiBytes events = {0x00, 0xFF, 0x51, 0x03, std::uint8_t(tempo >> 16), std::uint8_t(tempo >> 8),
                        std::uint8_t(tempo), 0x00, 0x90, 60, 100};
    MidiBytes delta;
    // MIDI delta times use 7 bits a byte, high group first, with the top bit set on all but the
    // last. For 960 the loop puts in 0x40, then 0x87 before it. Zero still yields one byte,
    // because the test comes after the insert.
    for (std::uint32_t v = ticks; ; v >>= 7) {
        delta.insert(delta.begin(), std::uint8_t((v & 0x7F) | (delta.empty() ? 0 : 0x80)));
        if (v < 0x80) break;
    }
    events.insert(events.end(), delta.begin(), delta.end());
    events.insert(events.end(), {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    return midi_file(0, division, {events});
}

}  // namespace

TEST_F(MidiBakeFile, LengthFollowsTheLastMessage) {
    struct Case {
        const char* what;
        MidiBytes file;
        unsigned duration;
        std::size_t bytes;
    };
    // Samples are 16-bit mono at 22050 Hz, or 44100 bytes a second. 960 ticks are 2 beats of 500
    // ms; 1 ms is 22.05 samples, rounded up to 23, or 46 bytes. The last row would need about 71
    // MB, so its buffer stays empty while its duration is still reported.
    const Case cases[] = {
        {"1000 ms", note(960), 1000, 44100},
        {"1 ms rounds up to 23 samples", note(1, 500000, 500), 1, 46},
        {"a note-off at the start leaves an empty buffer", note(0), 0, 0},
        // 96 ticks of 16.7 s each: past the byte limit.
        {"25 minutes is too long to render", note(96, 0xFFFFFF, 1), 1610612, 0},
    };
    for (const Case& c : cases) {
        DriverMidi* midi = driver_midi_create();
        ASSERT_TRUE(driver_sdl_midi_bake(nullptr, midi, write("tune.mid", c.file).c_str())) << c.what;
        // A buffer of size 0 is still a buffer here, unlike files that give no samples, where
        // bytes() is null.
        ASSERT_TRUE(midi->bytes()) << c.what;
        EXPECT_EQ(midi->duration(), c.duration) << c.what;
        EXPECT_EQ(midi->bytes()->getSize(), c.bytes) << c.what;
        driver_midi_destroy(nullptr, midi, driver_sdl_midi_dtor);
    }
}

TEST_F(MidiBakeFile, TheBuiltInFontSoundsWhenNoneIsChosen) {
    ASSERT_TRUE(driver_sdl_midi_bake_with(midi_, write("tune.mid", note(960)).c_str(), ""));
    const std::uint8_t* data = midi_->bytes()->data();
    std::vector<std::int16_t> samples(22050);
    // Samples are stored low byte first. The 22050 of them cover the note's full second; the
    // expected peak works out to about 9869.
    for (std::size_t i = 0; i < samples.size(); i++) samples[i] = std::int16_t(data[2 * i] | data[2 * i + 1] << 8);
    // Velocity 100 and the channel's starting volume of 100 each scale the
    // ramp's peak of 25674 by (100 / 127) squared.
    EXPECT_NEAR(peak(samples), 25674 * std::pow(100.0 / 127, 4), 60);
    EXPECT_NEAR(crossings_per_second(samples, 22050), 450.0, 1.0);
}

TEST_F(MidiBakeFile, FilesThatGiveNoSamplesStillAnswerTrue) {
    struct Case {
        const char* what;
        MidiBytes file;
        std::string font;
    };
    // An empty font string selects the built-in font, so the first three rows fail on the MIDI
    // data and the last two on the font alone.
    const Case cases[] = {
        {"an empty file", {}, ""},
        {"a file of 10 bytes", MidiBytes(10, 'M'), ""},
        {"a header without messages", midi_file(0, 480, {{0x00, 0xFF, 0x2F, 0x00}}), ""},
        {"a SoundFont that does not exist", note(960), (folder_ / "none.sf2").string()},
        {"a SoundFont that is no SoundFont", note(960), write("bad.sf2", MidiBytes(100, 7))},
    };
    for (const Case& c : cases) {
        DriverMidi* midi = driver_midi_create();
        EXPECT_TRUE(driver_sdl_midi_bake_with(midi, write("tune.mid", c.file).c_str(), c.font)) << c.what;
        EXPECT_FALSE(midi->bytes()) << c.what;
        EXPECT_EQ(midi->duration(), 0u) << c.what;
        driver_midi_destroy(nullptr, midi, driver_sdl_midi_dtor);
    }
}

TEST_F(MidiBakeFile, MissingFileAnswersFalse) {
    EXPECT_FALSE(driver_sdl_midi_bake(nullptr, midi_, (folder_ / "missing.mid").string().c_str()));
    // A path that exists but is a folder is refused like a missing file, and the record stays
    // without samples.
    EXPECT_FALSE(driver_sdl_midi_bake(nullptr, midi_, folder_.string().c_str()));
    EXPECT_FALSE(midi_->bytes());
}
