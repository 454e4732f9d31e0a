// The speech kit through the surface the speech plugin calls: texts become
// codes in place, codes render into the one reused output buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "speech_kit.h"
#include "speech_phonemes.h"
#include "speech_rules.h"

namespace {

constexpr unsigned char End = 155;
constexpr std::size_t LeadIn = 1162;

// The 256 bytes as the plugin hands them over: the text, "[", NULs.
std::vector<unsigned char> plugin_buffer(const std::string& text) {
    std::vector<unsigned char> buffer(256, 0);
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '[';
    return buffer;
}

// The codes before the closing 155 (or the whole buffer when there is none).
std::string codes_of(const unsigned char* buffer) {
    const void* end = std::memchr(buffer, End, 256);
    return std::string(reinterpret_cast<const char*>(buffer),
                       end ? static_cast<const unsigned char*>(end) - buffer : 256);
}

struct Rendering {
    int ok;
    std::vector<unsigned char> samples;
};

Rendering render(std::string codes, bool close = true) {
    if (close) codes.push_back(char(End));
    codes.resize(std::max<std::size_t>(codes.size(), 256) + 1, '\0');
    SetInput(reinterpret_cast<unsigned char*>(codes.data()));
    int ok = SAMMain();
    const unsigned char* out = reinterpret_cast<const unsigned char*>(GetBuffer());
    return {ok, std::vector<unsigned char>(out, out + GetBufferLength() / 50)};
}

void set_voice(unsigned char speed, unsigned char pitch, unsigned char mouth, unsigned char throat) {
    SetSpeed(speed);
    SetPitch(pitch);
    SetMouth(mouth);
    SetThroat(throat);
}

class SpeechKit : public ::testing::Test {
protected:
    void SetUp() override { set_voice(72, 64, 128, 128); }
};

TEST_F(SpeechKit, WordsBecomeTheirCodesInPlace) {
    const struct {
        const char* text;
        const char* codes;
    } cases[] = {
        {"HELLO", "HEH1LOW"},        {"WORLD", "WER1LD"}, {"THE", "DHAX"},
        {"ONE", "WAH1N"},            {"1", "WAH1N"},      {"SPEECH", "SPIY1CH"},
        {"?", "?"},                  {"HELLO WORLD", "HEH1LOW WER1LD"},
        {"  HELLO,  WORLD. ", "HEH1LOW,WER1LD."},
        {"42", "FAO1R TUW1"},        {"", ""},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> buffer = plugin_buffer(c.text);
        EXPECT_EQ(TextToPhonemes(buffer.data()), 1) << c.text;
        EXPECT_EQ(codes_of(buffer.data()), c.codes) << c.text;
        std::size_t end = std::strlen(c.codes);
        EXPECT_EQ(buffer[end], End) << c.text;
        for (std::size_t i = end + 1; i < 256; i++) ASSERT_EQ(buffer[i], 0) << c.text << " at " << i;
    }
}

TEST_F(SpeechKit, BytesOutsideTheTextAreSkipped) {
    const char* cases[] = {"HE\x80LLO", "H\xff" "ELLO", "HEL\x01LO", "HELLO\x9b"};
    for (const char* text : cases) {
        std::vector<unsigned char> buffer = plugin_buffer(text);
        TextToPhonemes(buffer.data());
        EXPECT_EQ(codes_of(buffer.data()), "HEH1LOW") << text;
    }
    // lower case is not the kit's text: the plugin upper-cases first
    std::vector<unsigned char> lower = plugin_buffer("hello");
    TextToPhonemes(lower.data());
    EXPECT_EQ(codes_of(lower.data()), "");
    // the text ends at "[" even with more after it
    std::vector<unsigned char> bracket = plugin_buffer("ONE[TWO");
    TextToPhonemes(bracket.data());
    EXPECT_EQ(codes_of(bracket.data()), "WAH1N");
}

// Codes that would not fit are cut after the last whole word, within the
// caller's 256 bytes (the guard after them stays as it was).
TEST_F(SpeechKit, CodesThatDoNotFitAreCutAtAWord) {
    const struct {
        std::string text;
        std::string codes;
    } cases[] = {
        {[] {
             std::string t;
             for (int i = 0; i < 36; i++) t += "SPEECH ";
             return t;
         }(),
         [] {
             std::string c = "SPIY1CH";
             for (int i = 1; i < 31; i++) c += " SPIY1CH";
             return c;
         }()},
        {std::string(255, 'X'), ""},  // one word, far too long
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> memory(256 + 64, 0xA5);
        std::memcpy(memory.data(), c.text.data(), std::min<std::size_t>(c.text.size(), 256));
        if (c.text.size() < 256) memory[c.text.size()] = '[';
        EXPECT_EQ(TextToPhonemes(memory.data()), 0);
        EXPECT_EQ(codes_of(memory.data()), c.codes);
        EXPECT_LE(c.codes.size() + 1, 254u) << "the closing 155 must survive SetInput";
        for (std::size_t i = 256; i < memory.size(); i++) ASSERT_EQ(memory[i], 0xA5) << "guard byte " << i;
    }
    // 256 letters with neither "[" nor NUL: read to the end, never past
    std::vector<unsigned char> memory(256 + 64, 0xA5);
    std::memset(memory.data(), 'T', 256);
    TextToPhonemes(memory.data());
    for (std::size_t i = 256; i < memory.size(); i++) ASSERT_EQ(memory[i], 0xA5) << "guard byte " << i;
}

TEST_F(SpeechKit, EveryRuleGivesCodesOfTheInventory) {
    for (const SpeechRule& r : speech_rules()) {
        if (r.phonemes.empty()) continue;
        EXPECT_EQ(render(std::string(r.phonemes)).ok, 1) << r.left << "[" << r.match << "]" << r.right;
    }
}

TEST_F(SpeechKit, EveryCodeOfTheInventoryRenders) {
    for (const SpeechPhoneme& p : speech_inventory()) {
        EXPECT_EQ(render(p.code).ok, 1) << p.code;
        if (p.kind != SpeechClass::Vowel) continue;
        for (const char* stress : {"0", "1", "2"}) EXPECT_EQ(render(std::string(p.code) + stress).ok, 1) << p.code;
    }
}

TEST_F(SpeechKit, UnknownCodesAreRefused) {
    const char* cases[] = {"XX", "A", "HEH1LOWE", "1AA", "AA11", "S1", "\x80", "AA\x9a", "AA3", "AA1 X"};
    for (const char* codes : cases) {
        Rendering r = render(codes);
        EXPECT_EQ(r.ok, 0) << codes;
        EXPECT_EQ(GetBufferLength(), 0) << codes;
    }
}

TEST_F(SpeechKit, SetInputTakesAtMost254BytesUpToANul) {
    std::string many(300, 'S');
    Rendering cut = render(many, false);
    ASSERT_EQ(cut.ok, 1);
    EXPECT_EQ(cut.samples, render(std::string(254, 'S')).samples);
    EXPECT_NE(cut.samples, render(std::string(253, 'S')).samples);
    EXPECT_EQ(render(std::string("AA1\0IY1", 7)).samples, render("AA1").samples);
}

// Every rendering, at any setting, starts with the silence the plugin
// drops, counts whole samples, and gives the same bytes again.
TEST_F(SpeechKit, RenderingsStartSilentAndRepeatExactly) {
    const struct {
        unsigned char speed, pitch, mouth, throat;
    } voices[] = {{72, 64, 128, 128}, {0, 0, 0, 0}, {1, 255, 255, 255}, {255, 1, 192, 64}};
    for (const auto& v : voices) {
        set_voice(v.speed, v.pitch, v.mouth, v.throat);
        for (const char* codes : {"HEH1LOW WER1LD.", "", "SPIY1CH?"}) {
            Rendering first = render(codes);
            ASSERT_EQ(first.ok, 1) << codes;
            EXPECT_EQ(GetBufferLength() % 50, 0);
            ASSERT_GE(first.samples.size(), LeadIn) << codes;
            for (std::size_t i = 0; i < LeadIn; i++) ASSERT_EQ(first.samples[i], 128) << codes << " at " << i;
            render("ZIY1ROW");
            EXPECT_EQ(render(codes).samples, first.samples) << codes;
        }
    }
}

// The buffer is reused: a short rendering after a long one leaves silence,
// not the long one's samples, past its own end.
TEST_F(SpeechKit, ARenderingLeavesNoTraceOfTheOneBefore) {
    std::size_t long_end = render("SPIY1CH SPIY1CH SPIY1CH").samples.size();
    std::size_t short_end = render("AA").samples.size();
    ASSERT_LT(short_end, long_end);
    const unsigned char* out = reinterpret_cast<const unsigned char*>(GetBuffer());
    for (std::size_t i = short_end; i < long_end; i++) ASSERT_EQ(out[i], 128) << "at " << i;
    render("XX");
    for (std::size_t i = 0; i < short_end; i++) ASSERT_EQ(out[i], 128) << "after a refused rendering, at " << i;
}

TEST_F(SpeechKit, TheVoiceShapesTheRendering) {
    std::vector<unsigned char> plain = render("HEH1LOW").samples;
    EXPECT_GT(plain.size(), LeadIn + 22050 / 4);
    set_voice(144, 64, 128, 128);
    double slower = double(render("HEH1LOW").samples.size() - LeadIn) / double(plain.size() - LeadIn);
    EXPECT_NEAR(slower, 2.0, 0.01);
    for (auto setter : {SetPitch, SetMouth, SetThroat}) {
        set_voice(72, 64, 128, 128);
        setter(96);
        std::vector<unsigned char> changed = render("HEH1LOW").samples;
        EXPECT_EQ(changed.size(), plain.size());
        EXPECT_NE(changed, plain);
    }
}

TEST_F(SpeechKit, CloseSamFreesTheBufferAndTheNextRenderingMakesANewOne) {
    std::vector<unsigned char> before = render("WAH1N").samples;
    CloseSam();
    EXPECT_EQ(GetBuffer(), nullptr);
    EXPECT_EQ(GetBufferLength(), 0);
    EXPECT_EQ(render("WAH1N").samples, before);
    EXPECT_NE(GetBuffer(), nullptr);
}

// The longest layout there is, at the slowest speed, fits the buffer (the
// sanitizer build sees any write past it).
TEST_F(SpeechKit, TheLongestLayoutFits) {
    set_voice(255, 255, 255, 255);
    for (const char* code : {".", "AY1", "S", "K"}) {
        std::string codes;
        while (codes.size() + std::strlen(code) <= 254) codes += code;
        Rendering r = render(codes);
        EXPECT_EQ(r.ok, 1) << code;
        EXPECT_GT(r.samples.size(), LeadIn) << code;
    }
}

}  // namespace
