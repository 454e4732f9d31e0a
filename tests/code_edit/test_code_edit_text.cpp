// The text model: any bytes in, the same bytes out, glyphs by UTF-8.
#include <gtest/gtest.h>

#include <vector>

#include "code_edit.h"
#include "code_edit_test_util.h"
#include "code_edit_utf8.h"
#include "imgui_code_edit.h"

namespace {

// Checks the text side of CodeEdit and of its ImGui twin without drawing a frame: loading,
// decoding, extraction, tab expansion, position clamping and palettes. The load cases push raw
// bytes through setText, look at the glyphs of the first line, then ask getText to join the lines
// again. A glyph's code point may lose information while the bytes still come back, so the two are
// compared separately. The later tests call the UTF-8 helpers and the range functions directly,
// with inputs at and past their limits.
struct LoadCase {
    std::string bytes;
    int lines;
    int columns;
    std::vector<unsigned> codepoints;
};

class TextLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(TextLoad, GlyphsAndBytesComeBackUnchanged) {
    const LoadCase& c = GetParam();
    CodeEdit editor;
    editor.setText(c.bytes);
    EXPECT_EQ(editor.getTotalLines(), c.lines);
    // Stops the test on a mismatch, because the loop below indexes the glyphs by the expected list
    // and would read past the end of a shorter line.
    ASSERT_EQ(editor.getColumnsAt(0), c.columns);
    for (size_t i = 0; i < c.codepoints.size(); ++i) EXPECT_EQ(editor.lines()[0].glyphs[i].codepoint, c.codepoints[i]);
    EXPECT_EQ(editor.getText("\n"), c.bytes);
}

// Only a line feed splits lines: "a\r\nb" gives two lines, and the carriage return stays as glyph
// 0x0D, hence two columns. U+1F600 is held as 0xF600, its low 16 bits, yet its four bytes must
// come back. A stray byte such as 0x80 keeps its own value, while the cut-short "\xE2\x82" becomes
// a single 0xFFFD glyph.
INSTANTIATE_TEST_SUITE_P(Bytes, TextLoad,
                         testing::Values(LoadCase{"", 1, 0, {}}, LoadCase{"a\n", 2, 1, {0x61}},
                                         LoadCase{"a\r\nb", 2, 2, {0x61, 0x0D}},
                                         LoadCase{"\xC3\xA9", 1, 1, {0xE9}},
                                         LoadCase{"\xF0\x9F\x98\x80", 1, 1, {0xF600}},
                                         LoadCase{"\x80", 1, 1, {0x80}},
                                         LoadCase{"\xC3\x41", 1, 2, {0xC3, 0x41}},
                                         LoadCase{"\xE2\x82", 1, 1, {0xFFFD}},
                                         LoadCase{"\xC0\xAF", 1, 2, {0xC0, 0xAF}},
                                         LoadCase{"\xF5", 1, 1, {0xF5}},
                                         LoadCase{"\xED\xA0\x80", 1, 1, {0xFFFD}},
                                         LoadCase{"\r\r\n\n\xFF\xFE\r", 3, 2, {0x0D, 0x0D}}));

TEST(TextLoad, NulEndsTheText) {
    CodeEdit editor;
    // The explicit length keeps the NUL and "cd" inside the string; built from the literal alone
    // it would already end at "ab" and prove nothing.
    editor.setText(std::string("ab\0cd", 5));
    EXPECT_EQ(editor.getText("\n"), "ab");
}

TEST(TextLoad, EveryByteStringWithoutNulRoundTrips) {
    // Every pair of bytes, and each byte before a cut-short sequence.
    CodeEdit editor;
    // Zero is left out because it ends the text. The second byte steps by seven (1, 8, ... 253),
    // which gives 37 strings for each first byte. The editor is reused, so setText also has to
    // replace what the round before left.
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; b += 7) {
            std::string bytes{static_cast<char>(a), static_cast<char>(b), '\xE2', '\x82'};
            editor.setText(bytes);
            ASSERT_EQ(editor.getText("\n"), bytes)
                << a << " " << b;
        }
}

TEST(TextUtf8, DecoderNeverStallsOrOverreads) {
    struct Case {
        std::string bytes;
        unsigned code;
        int length;
    };
    // The length is the number of bytes consumed, and it stays above zero for bad input so that a
    // caller's loop moves on. "\xE2" announces three bytes but the end comes after two, so 2 is
    // returned. "\xED\xA0\x80" would be the surrogate 0xD800 and "\xF4\x90\x80\x80" would be
    // 0x110000, past the last code point; both are consumed whole and give 0xFFFD.
    for (const Case& c : std::vector<Case>{{"A", 'A', 1},
                                           {"\xC3\xA9", 0xE9, 2},
                                           {"\xF0\x9F\x98\x80", 0x1F600, 4},
                                           {"\x80", 0xFFFD, 1},
                                           {"\xE2\x82", 0xFFFD, 2},
                                           {"\xED\xA0\x80", 0xFFFD, 3},
                                           {"\xF4\x90\x80\x80", 0xFFFD, 4},
                                           {"\xC3", 0xFFFD, 1}}) {
        unsigned code = 0;
        EXPECT_EQ(charFromUtf8(&code, c.bytes.data(), c.bytes.data() + c.bytes.size()), c.length) << c.bytes;
        EXPECT_EQ(code, c.code) << c.bytes;
    }
    unsigned code = 7;
    const char* empty = "";
    // A null end means the text runs to its NUL. Starting code at 7 shows that the decoder writes
    // 0 even when it consumes nothing.
    EXPECT_EQ(charFromUtf8(&code, empty, nullptr), 0);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ImGui::ImTextExpectUtf8Char("\xF4"), 4);
    // 0xC1 could only start an overlong two-byte form, so it announces no length; null gives the
    // same answer.
    EXPECT_EQ(expectUtf8Char("\xC1"), 0);
    EXPECT_EQ(expectUtf8Char(nullptr), 0);
}

TEST(TextExtract, RangedTextJoinsWithTheSeparator) {
    CodeEdit editor;
    editor.setText("abc\nde");
    EXPECT_EQ(editor.getText({0, 2}, {1, 1}, "|"), "c|d");
    EXPECT_EQ(editor.getText({0, 3}, {1, 0}, "|"), "|");
    EXPECT_EQ(editor.getText({0, 1}, {0, 1}, "|"), "");
    EXPECT_EQ(editor.getText({0, 0}, {0, 3}, "|"), "abc");
    editor.setText("a\n\nb");
    EXPECT_EQ(editor.getText("|"), "a||b");
    EXPECT_EQ(editor.getText({0, 0}, {9, 0}, "|"), "a||b");  // stops at the last line
}

TEST(TextExtract, TwinJoinsWithLineFeeds) {
    // Declared before the twin, so the GUI context is still there when the twin is destroyed.
    TestImGui gui;
    ImGui::ImCodeEdit twin;
    twin.SetText("ab\ncd");
    EXPECT_EQ(twin.GetText(), "ab\ncd");
    EXPECT_EQ(twin.GetText({0, 1}, {1, 1}), "b\nc");
}

TEST(TextDisplay, AppendBufferExpandsTabsAndMarksUnprintables) {
    CodeEdit editor;
    struct Case {
        unsigned character;
        int column;
        bool utf8;
        std::string text;
        int next;
    };
    // Tab stops lie at multiples of four: from column 5 a tab adds three spaces, from column 4 a
    // full four, both ending at 8. 0xA9C3 packs the bytes C3 A9 with the first one lowest. Without
    // UTF-8 it shows as one "?" and takes one column; with UTF-8 both bytes are written and the
    // column moves by two.
    for (const Case& c : std::vector<Case>{{'\t', 5, false, "   ", 8},
                                           {'\t', 4, false, "    ", 8},
                                           {0xA9C3, 2, false, "?", 3},
                                           {0x07, 0, false, "?", 1},
                                           {'x', 0, false, "x", 1},
                                           {0xA9C3, 2, true, "\xC3\xA9", 4}}) {
        editor.setUtf8SupportEnabled(c.utf8);
        std::string buffer;
        int width = 0;
        CodeEdit::Glyph glyph(c.character, CodeEdit::PaletteIndex::Default);
        EXPECT_EQ(editor.appendBuffer(buffer, glyph, c.column, width), c.next);
        EXPECT_EQ(buffer, c.text);
        EXPECT_EQ(width, c.next - c.column);
    }
}

TEST(TextPositions, SanitizeAndAdvance) {
    CodeEdit editor;
    editor.setText("abc\nde\nfghi");
    using C = CodeEdit::Coordinates;
    EXPECT_EQ(editor.sanitizeCoordinates(C(5, 0)), C(2, 4));
    EXPECT_EQ(editor.sanitizeCoordinates(C(-3, 9)), C(0, 3));
    EXPECT_EQ(editor.sanitizeCoordinates(C(1, -4)), C(1, 0));
    C p(0, 2);
    editor.advance(p);
    EXPECT_EQ(p, C(1, 0));
    p = C(2, 4);
    editor.advance(p);
    EXPECT_EQ(p, C(3, 0));
    editor.advance(p);
    EXPECT_EQ(p, C(3, 0));
    EXPECT_EQ(editor.getColumnsAt(-1), 0);
    EXPECT_EQ(editor.getColumnsAt(3), 0);
}

TEST(TextLines, CommentsAndStringsLeftOut) {
    CodeEdit editor;
    editor.setText("int a = \"s\"; // c\n/* x\ny */ z");
    // getTextLines tells comments and strings by the glyphs' colour slots, so the lines have to be
    // colorized first.
    editor.colorizeRange(0, 3);
    // No block-comment pass yet: only the tokens' own slots count.
    auto plain = editor.getTextLines(false, false);
    ASSERT_EQ(plain.size(), 3u);
    // The blank after the semicolon belongs to neither the string nor the comment and is kept.
    EXPECT_EQ(plain[0], "int a = ; ");
    auto all = editor.getTextLines(true, true);
    EXPECT_EQ(all[0], "int a = \"s\"; // c");
}

TEST(Palettes, TheTwinsDifferOnlyInTheSelectionAlpha) {
    const auto& sdl = CodeEdit::DarkPalette();
    const auto& twin = ImGui::ImCodeEdit::GetDarkPalette();
    // Both twins share the slot order, so equal indices can be compared directly. The selection
    // differs in its top byte: 0xFF in one, 0x80 in the other.
    for (size_t i = 0; i < sdl.size(); ++i) {
        if (i != static_cast<size_t>(CodeEdit::PaletteIndex::Selection)) {
            EXPECT_EQ(sdl[i], twin[i]) << i;
        }
    }
    EXPECT_EQ(sdl[14], 0xFFA06020u);
    EXPECT_EQ(twin[14], 0x80A06020u);
    EXPECT_EQ(ImGui::ImCodeEdit::GetLightPalette()[14], 0x80600000u);
    EXPECT_EQ(ImGui::ImCodeEdit::GetRetroBluePalette()[14], 0x80FFFF00u);
    // These last three slots have the same values in the SDL widget's three palettes.
    for (size_t i = 21; i < 24; ++i) {
        EXPECT_EQ(CodeEdit::LightPalette()[i], sdl[i]);
        EXPECT_EQ(CodeEdit::RetroBluePalette()[i], sdl[i]);
    }
    CodeEdit editor;
    editor.setText("int");
    editor.colorizeRange(0, 1);
    // The palette is swapped after colorizing on purpose: a glyph stores a slot index and not a
    // colour, so it must still say Keyword afterwards.
    editor.setPalette(CodeEdit::LightPalette());
    EXPECT_EQ(editor.getPalette(), CodeEdit::LightPalette());
    EXPECT_EQ(editor.lines()[0].glyphs[0].paletteIndex, static_cast<int>(CodeEdit::PaletteIndex::Keyword));
}

}  // namespace
