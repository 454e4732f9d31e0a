// say's cutting, chunking and rendering on a recording kit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech_fake_kit.h"
#include "speech_say.h"

namespace {

// Feeds texts to speech_say_render() on a fake kit and checks what reaches the kit and which
// samples come back. The kit keeps its calls and pieces in shared variables, so a test calls
// fake_kit::reset() before it renders. render() then expects success, and spoken() joins the
// recorded pieces for comparison with the text.
std::vector<unsigned char> render(const std::string& text, SpeechSettings settings = {}) {
    std::vector<unsigned char> samples;
    EXPECT_TRUE(speech_say_render(fake_kit::KIT, text, settings, samples));
    return samples;
}

// The words of the pieces rendered, each piece without its " [" or "[".
std::string spoken(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces) {
        // Pieces are joined with one space, so a long word cut in two reads as two words here.
        EXPECT_EQ(piece.back(), '[');
        std::string words = piece.substr(0, piece.size() - 1);
        if (!words.empty() && words.back() == ' ') words.pop_back();
        out += (out.empty() ? "" : " ") + words;
    }
    return out;
}

std::string words(int count, const char* word = "SPEAK") {
    std::string out;
    for (int i = 0; i < count; i++) out += (i ? " " : "") + std::string(word) + std::to_string(i % 10);
    return out;
}

TEST(SpeechSay, SettingsReachTheKitAsLowBytesBeforeTheRendering) {
    fake_kit::reset();
    // Values above 255 keep only their low byte: 328 - 256 = 72, 64 + 256 gives 64 and 128 + 512
    // gives 128.
    render("hello", SpeechSettings{328, 64 + 256, 128, 128 + 512});
    const std::vector<std::string> expected = {"speed 72", "pitch 64", "throat 128", "mouth 128",
                                               "phonemes", "input",    "render"};
    EXPECT_EQ(fake_kit::calls, expected);
    EXPECT_EQ(fake_kit::pieces, std::vector<std::string>{"HELLO["});
}

TEST(SpeechSay, UpperCasingLeavesBytesAboveAsciiAlone) {
    fake_kit::reset();
    render("caf\xc3\xa9 \xff");
    EXPECT_EQ(fake_kit::pieces, std::vector<std::string>{"CAF\xc3\xa9 \xff["});
}

TEST(SpeechSay, LongTextsRenderInChunksOfWholeWords) {
    struct Case {
        std::string text;
        std::size_t pieces;
        std::string spoken;
    };
    std::string text96 = std::string(95, 'A') + "B";
    // Nine words of nine bytes and a space, then seven bytes: 97 in all.
    std::string text97 = words(9, "ABCDEFGH") + " ABCDEFG";
    std::string spaced = "   " + words(10) + "      " + words(10) + "   ";
    // The 300 bytes are cut as 96 + 96 + 96 + 12. HI stands alone before them and THERE joins the
    // last 12, which makes five pieces.
    std::string long_word = std::string(300, 'W');
    const Case cases[] = {
        {text96, 1, text96},
        {text97, 2, text97},
        {spaced, 2, words(10) + " " + words(10)},
        {"HI " + long_word + " THERE", 5,
         "HI " + long_word.substr(0, 96) + " " + long_word.substr(96, 96) + " " + long_word.substr(192, 96) + " " +
             long_word.substr(288) + " THERE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fake_kit::reset();
        std::vector<unsigned char> samples = render(c.text);
        ASSERT_EQ(fake_kit::pieces.size(), c.pieces);
        for (const std::string& piece : fake_kit::pieces) {
            // 96 bytes of text and the closing " [" make 98.
            EXPECT_LE(piece.size(), 98u);
            EXPECT_NE(piece, " [");
            EXPECT_NE(piece, "[");
        }
        EXPECT_EQ(spoken(fake_kit::pieces), c.spoken);
        EXPECT_EQ(samples.size(), c.pieces * (2000 - SPEECH_LEAD_IN));
    }
}

TEST(SpeechSay, OnlyTheFirst1024BytesAreSpoken) {
    fake_kit::reset();
    // Words of seven bytes and a space: byte 1024 falls inside a word.
    std::string text;
    while (text.size() < 2000) text += "WORDING ";
    text.resize(2000);
    render(text);
    // 128 words of eight bytes, space included, fill 1024 bytes. The last byte is then a space,
    // which spoken() drops, so the expected text has to drop it too.
    std::string expected = text.substr(0, 1024);
    while (expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(spoken(fake_kit::pieces), expected);
}

TEST(SpeechSay, EachRenderingLosesItsLeadIn) {
    fake_kit::reset(2000);
    EXPECT_EQ(render("HELLO"), fake_kit::one_rendering());
    std::vector<unsigned char> twice = fake_kit::one_rendering();
    twice.insert(twice.end(), twice.begin(), twice.end());
    fake_kit::reset(2000);
    // words(20) is 20 * 6 + 19 = 139 bytes, too long for one piece of 96, so two renderings follow
    // and each loses its own lead-in.
    EXPECT_EQ(render(words(20)), twice);
}

TEST(SpeechSay, RenderingsNoLongerThanTheLeadInHandOnNothing) {
    // A rendering exactly as long as the lead-in leaves nothing either, and render() still expects
    // success.
    for (int count : {0, 1000, int(SPEECH_LEAD_IN)}) {
        SCOPED_TRACE(count);
        fake_kit::reset(count);
        EXPECT_TRUE(render("HELLO").empty());
        fake_kit::reset(count);
        EXPECT_TRUE(render(words(20)).empty());
    }
}

TEST(SpeechSay, AFailedRenderingDropsEverything) {
    fake_kit::reset(2000, false);
    // The old contents show that a failure empties the vector. 209 bytes of text need several
    // pieces, so a single recorded piece means that the first failure ends the work.
    std::vector<unsigned char> samples = {1, 2, 3};
    EXPECT_FALSE(speech_say_render(fake_kit::KIT, words(30), SpeechSettings{}, samples));
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(fake_kit::pieces.size(), 1u);
}

TEST(SpeechSay, TheDurationCountsSamplesAndTheLeftOverLeadIn) {
    EXPECT_FLOAT_EQ(speech_duration(0), 0.05f);
    // 22050 samples last one second, and 0.05 s is added whatever the count, even for none.
    EXPECT_FLOAT_EQ(speech_duration(22050), 1.05f);
    EXPECT_FLOAT_EQ(speech_duration(838), 838.0f / 22050.0f + 0.05f);
}

}  // namespace
