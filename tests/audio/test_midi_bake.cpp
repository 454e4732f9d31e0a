// Baking messages into samples: the length rule and the block timing.
#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "midi_bake.h"
#include "minimal_sound_font.h"

TEST(MidiBake, SampleCountRoundsUp) {
    const std::pair<std::uint32_t, std::size_t> cases[] = {{0, 0}, {1, 23}, {1000, 22050}, {60000, 1323000},
                                                           {4294967295u, 94704028855}};
    for (auto [ms, samples] : cases) EXPECT_EQ(midi_bake_sample_count(ms), samples) << ms;
}

// A message applies at the start of the first 64-sample block whose end
// reaches its time: 10 ms is sample 220.5, inside the fourth block.
TEST(MidiBake, MessagesApplyAtBlockStarts) {
    auto synth = SoundFontSynth::load(AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT_SIZE);
    synth->output(SoundFontSynth::StereoInterleaved, 44100, -20);  // baking sets its own output
    MidiMessage on;
    on.type = MidiMessage::NoteOn;
    on.time = 10;
    on.key = 60;
    on.value = 127;
    MidiMessage off = on;
    off.type = MidiMessage::NoteOff;
    off.time = 20;  // sample 441, inside the seventh block
    std::vector<std::int16_t> out(1000, 1234);
    midi_bake(*synth, {on, off}, out.data(), out.size());
    for (std::size_t i = 0; i < 192; i++) ASSERT_EQ(out[i], 0) << i;
    EXPECT_NE(out[193], 0);
    EXPECT_GT(peak(std::vector<std::int16_t>(out.begin() + 192, out.begin() + 448)), 15000);
    // The note is released at sample 448 and its release lasts about 1 ms.
    EXPECT_EQ(peak(std::vector<std::int16_t>(out.begin() + 500, out.end())), 0);
    EXPECT_NEAR(crossings_per_second(std::vector<std::int16_t>(out.begin() + 192, out.begin() + 448),
                                          MIDI_BAKE_SAMPLE_RATE),
                450.0, 0.5);
}
