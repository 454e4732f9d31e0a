// The SoundFont 2 reader on the built-in image and on damaged copies of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "minimal_sound_font.h"
#include "sound_font.h"

namespace {

std::vector<unsigned char> built_in() {
    return {AUDIO_MINIMAL_SOUND_FONT, AUDIO_MINIMAL_SOUND_FONT + AUDIO_MINIMAL_SOUND_FONT_SIZE};
}

// The font must own its samples: callers pass a temporary vector and go on using the font after
// both the vector and this stream are gone.
std::shared_ptr<const SoundFont> read(const std::vector<unsigned char>& bytes) {
    SoundFontMemoryStream stream(bytes.data(), bytes.size());
    return sound_font_read(stream);
}

// SoundFont numbers are little-endian, low byte first, whatever the byte order of the machine
// running the test.
void put16(std::vector<unsigned char>& bytes, std::size_t at, unsigned value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = (value >> 8) & 0xFF;
}

void put32(std::vector<unsigned char>& bytes, std::size_t at, unsigned value) {
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// Offsets of the records inside the built-in image (its layout is fixed by
// audio/tools/make_minimal_sound_font.py).
constexpr std::size_t RiffSize = 4, Phdr = 32, Pbag = 116, Pgen = 150, Igen = 252, Shdr = 272, SmplHeader = 376;

}  // namespace

TEST(SoundFontReader, BuiltInImageHasOneLoopedRampOverEveryKey) {
    auto font = read(built_in());
    ASSERT_TRUE(font);
    ASSERT_EQ(font->presets.size(), 1u);
    EXPECT_EQ(font->presets[0].bank, 0);
    EXPECT_EQ(font->presets[0].number, 0);
    ASSERT_EQ(font->presets[0].regions.size(), 1u);
    const SoundFontRegion& r = font->presets[0].regions[0];
    EXPECT_EQ(r.keyLow, 0);
    EXPECT_EQ(r.keyHigh, 127);
    // Ends are one past the last sample, so the loop from 0 to 49 is 49 samples long and leaves
    // out the fiftieth.
    EXPECT_EQ(r.start, 0u);
    EXPECT_EQ(r.end, 50u);
    EXPECT_EQ(r.loopStart, 0u);
    EXPECT_EQ(r.loopEnd, 49u);
    EXPECT_EQ(r.loopMode, SoundFontRegion::Continuous);
    EXPECT_EQ(r.rootKey, 60);
    EXPECT_EQ(r.sampleRate, 22050u);
    ASSERT_EQ(font->samples.size(), 50u);
    // Samples are stored as signed 16-bit numbers and divided by 32768, which puts them between -1
    // and 1.
    EXPECT_FLOAT_EQ(font->samples[0], 86.0f / 32768.0f);
    EXPECT_FLOAT_EQ(font->samples[49], -992.0f / 32768.0f);
}

TEST(SoundFontReader, EveryTruncationFailsCleanly) {
    std::vector<unsigned char> bytes = built_in();
    // Stops one byte short of the full size, because the whole image does load. Losing even the
    // last byte must fail.
    for (std::size_t size = 0; size < bytes.size(); size++) {
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(read(cut)) << "cut to " << size << " bytes";
    }
}

TEST(SoundFontReader, DamagedRecordsFailOrDropTheirRegion) {
    struct Case {
        const char* what;
        // The patch goes in at this offset, as four bytes when wide is set and as two otherwise.
        // The regions count is checked only when the font loads.
        std::size_t at;
        unsigned value;
        bool wide;
        bool loads;
        std::size_t regions;
    };
    // Offsets add a record's size and a field's place to a table's start. A preset header is 38
    // bytes with its bag index at 24, so Phdr + 38 + 24 is the index in the second, terminal
    // header, which closes the first preset's bag range. A broken table index or chunk size fails
    // the whole load, while a bad sample reference drops just the region that uses it.
    const Case cases[] = {
        {"RIFF size past the end", RiffSize, 1000, true, false, 0},
        {"RIFF size too small for its chunks", RiffSize, 200, true, false, 0},
        {"sample chunk larger than the list", SmplHeader + 4, 102, true, false, 0},
        {"preset bags past the bag table", Phdr + 38 + 24, 5, false, false, 0},
        {"zone generators past the generator table", Pbag + 4, 9, false, false, 0},
        {"instrument past the instrument table", Pgen + 2, 1, false, false, 0},
        {"sample id naming the terminal header", Igen + 4 + 2, 1, false, true, 0},
        {"sample id far past the headers", Igen + 4 + 2, 0x7FFF, false, true, 0},
        {"negative sample id", Igen + 4 + 2, 0xFFFF, false, true, 0},
        {"sample starting past the data", Shdr + 20, 1000, true, true, 0},
        {"sample ending past the data is cut to it", Shdr + 24, 1000, true, true, 1},
        {"loop end past the sample is cut to its end", Shdr + 32, 0xFFFFFFFF, true, true, 1},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one patch can't hide or cause the result of the
        // next.
        std::vector<unsigned char> bytes = built_in();
        if (c.wide)
            put32(bytes, c.at, c.value);
        else
            put16(bytes, c.at, c.value);
        auto font = read(bytes);
        ASSERT_EQ(bool(font), c.loads) << c.what;
        if (!font) continue;
        ASSERT_EQ(font->presets[0].regions.size(), c.regions) << c.what;
        // These two bounds are what lets a player read the samples without checking each index:
        // the loop lies inside the region and the region inside the data.
        for (const SoundFontRegion& r : font->presets[0].regions) {
            EXPECT_LE(r.loopEnd, r.end) << c.what;
            EXPECT_LE(r.end, font->samples.size()) << c.what;
        }
    }
}

TEST(SoundFontReader, FileStreamReadsWhatMemoryReads) {
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);
    std::fwrite(AUDIO_MINIMAL_SOUND_FONT, 1, AUDIO_MINIMAL_SOUND_FONT_SIZE, file);
    // Writing leaves the position at the end of the file, so the stream would find nothing to read
    // without this.
    std::rewind(file);
    SoundFontFileStream stream(file);
    auto font = sound_font_read(stream);
    // Closed before the font is looked at, so nothing in the font may depend on the file still
    // being open.
    std::fclose(file);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->samples, read(built_in())->samples);
    EXPECT_EQ(font->presets[0].regions.size(), 1u);
}

TEST(SoundFontReader, NotASoundFont) {
    using namespace std::string_literals;
    // The s suffix keeps the length of each literal; a plain C string would stop at the first zero
    // byte of the size field. The third text is a proper RIFF header of form "sfbk" whose size of
    // 4 covers the form name and no chunks, and the two after it have the wrong form and the wrong
    // outer chunk.
    for (const std::string& text : {""s, "RIFF"s, "RIFF\x04\0\0\0sfbk"s, "RIFF\x04\0\0\0WAVE"s, "LIST\x04\0\0\0sfbk"s}) {
        std::vector<unsigned char> bytes(text.begin(), text.end());
        EXPECT_FALSE(read(bytes)) << text.size() << " bytes";
    }
}
