// The MIDI file reader: timing, merging, running status, and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "audio_fixtures.h"
#include "midi_file.h"

namespace {

// One line per message: "time type channel key value amount".
std::string describe(const std::vector<MidiMessage>& messages) {
    std::string out;
    for (const MidiMessage& m : messages)
        out += std::to_string(m.time) + " " + std::to_string(int(m.type)) + " " + std::to_string(m.channel) + " " +
               std::to_string(m.key) + " " + std::to_string(m.value) + " " + std::to_string(m.amount) + "\n";
    return out;
}

// Goes through describe(), so a wrong field in any message shows up as a readable text difference,
// and an empty result reads as "".
std::string read(const MidiBytes& bytes) { return describe(midi_file_read(bytes.data(), bytes.size())); }

// A delta time of 0, then meta event 0x2F with a length of 0. It yields no message, so it adds no
// line to the expected text.
const MidiBytes EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

MidiBytes join(std::initializer_list<MidiBytes> parts) {
    MidiBytes out;
    for (const MidiBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

// Each message's time comes from adding up delta ticks and converting them at the tempo in force.
// At 480 ticks a beat and the default 500 ms beat, the delta bytes 0x83 0x60 give 3 * 128 + 96 =
// 480 ticks, so 500 ms. A note-on with value 0 stays type 144; the reader doesn't turn it into a
// note-off.
TEST(MidiFile, MessagesInTimeOrder) {
    struct Case {
        const char* what;
        MidiBytes file;
        const char* messages;
    };
    // In the expected text a tempo change is type 81 with its microseconds per beat as the amount:
    // 0x0F4240 is 1000000, so 96 ticks at division 96 take 1000 ms. A pitch bend's amount joins
    // two 7-bit halves, low first: 0x00 and 0x40 give 64 * 128 = 8192. In the time code division
    // 0xE728 the high byte is -25 and the low byte 40, so 1000 ticks make a second.
    const Case cases[] = {
        {"running status at the default tempo (480 ticks a beat at 120 bpm: 500 ms)",
         midi_file(0, 480, {join({{0x00, 0x90, 60, 100}, {0x83, 0x60, 60, 0}, EndOfTrack})}),
         "0 144 0 60 100 0\n500 144 0 60 0 0\n"},
        {"a tempo change times what follows it",
         midi_file(0, 96, {join({{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}, {0x00, 0x91, 64, 90},
                                 {0x60, 0x81, 64, 0}, EndOfTrack})}),
         "0 81 0 0 0 1000000\n0 144 1 64 90 0\n1000 128 1 64 0 0\n"},
        {"format 1 tracks merge by time and share the first track's tempo map",
         midi_file(1, 100, {join({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, EndOfTrack}),
                            join({{0x00, 0xC2, 5}, {0x64, 0xE2, 0x00, 0x40}, EndOfTrack}),
                            join({{0x32, 0xB3, 7, 64}, EndOfTrack})}),
         "0 81 0 0 0 500000\n0 192 2 5 0 0\n250 176 3 7 64 0\n500 224 2 0 64 8192\n"},
        {"a time code division: 25 frames of 40 ticks, a millisecond per tick",
         midi_file(0, 0xE728, {join({{0x00, 0x90, 60, 1}, {0x87, 0x68, 0x80, 60, 0}, EndOfTrack})}),
         "0 144 0 60 1 0\n1000 128 0 60 0 0\n"},
        {"sysex, other meta events and an unknown chunk are skipped",
         [] {
             // The chunks are joined on by hand after a bare header, so the track count has to be
             // set by hand too; byte 11 is the low byte of that big-endian count.
             MidiBytes f = midi_file(0, 480, {});
             f[11] = 1;  // one track, after a chunk of another kind
             return join({f, {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2},
                          midi_track(join({{0x00, 0xF0, 0x03, 1, 2, 0xF7}, {0x00, 0xFF, 0x03, 0x02, 'h', 'i'},
                                           {0x00, 0xA0, 60, 20}, EndOfTrack}))});
         }(),
         "0 160 0 60 20 0\n"},
        {"a track cut short keeps the messages before the cut",
         [] {
             MidiBytes f = midi_file(0, 480, {join({{0x00, 0x90, 60, 100}, {0x00, 0x90, 62, 100}})});
             f.pop_back();
             // Byte 21 is the low byte of the track length: a 14-byte header, the four letters
             // "MTrk", then four length bytes. Only 7 track bytes remain, so the second note lacks
             // its velocity and is dropped.
             f[21] = 100;  // the track's length claims more than the file has
             return f;
         }(),
         "0 144 0 60 100 0\n"},
        {"data before any status ends the track",
         midi_file(0, 480, {join({{0x00, 60, 100}, {0x00, 0x90, 60, 100}})}), ""},
        {"a delta time of five bytes ends the track",
         midi_file(0, 480, {join({{0x00, 0x90, 60, 100}, {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 62, 100}})}),
         "0 144 0 60 100 0\n"},
        {"a meta event longer than its track ends the track",
         midi_file(0, 480, {join({{0x00, 0x90, 60, 100}, {0x00, 0xFF, 0x01, 0x7F, 'x'}})}), "0 144 0 60 100 0\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.file), c.messages) << c.what;
}

TEST(MidiFile, HeaderAndTrackCountFixTheTracksRead) {
    // The header says one track; a second "MTrk" after it is not read.
    MidiBytes two = midi_file(0, 480, {join({{0x00, 0x90, 60, 100}, EndOfTrack}), join({{0x00, 0x91, 61, 100}})});
    // Lowers the header's count while both tracks stay in the file, so the note on channel 1 must
    // not appear.
    two[11] = 1;
    EXPECT_EQ(read(two), "0 144 0 60 100 0\n");
}

// Unusable input gives an empty list. So does the last file below, which is well formed but has no
// messages, so a caller can't tell the two apart by the result.
TEST(MidiFile, NotAMidiFile) {
    MidiBytes good = midi_file(0, 480, {join({{0x00, 0x90, 60, 100}, EndOfTrack})});
    MidiBytes noDivision = good, shortHeader = good, hugeHeader = good, badMagic = good;
    // Bytes 12 and 13 are the division; with zero ticks a beat no delta time could be converted.
    noDivision[12] = noDivision[13] = 0;
    // The header length is normally 6, and 5 leaves no room for the whole division. The next line
    // instead raises the length's top byte, so the header claims far more than the file holds.
    shortHeader[7] = 5;
    hugeHeader[4] = 0x7F;
    badMagic[0] = 'X';
    for (const MidiBytes& bytes : {MidiBytes{}, MidiBytes(good.begin(), good.begin() + 13), noDivision, shortHeader,
                                   hugeHeader, badMagic, midi_file(0, 480, {EndOfTrack})})
        EXPECT_TRUE(midi_file_read(bytes.data(), bytes.size()).empty());
    // The size of 20 would pass a check for the 14-byte header, so the null pointer has to be
    // caught by itself.
    EXPECT_TRUE(midi_file_read(nullptr, 20).empty());
}
