// Syntax colouring: the slots each language gives, block comments, the
// schedule over frames, and lines far longer than any screen.
#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "code_edit.h"
#include "code_edit_test_util.h"
#include "code_edit_token_matcher.h"
#include "imgui_code_edit.h"

namespace {

using Language = CodeEditLanguage;

// One source text with the slot letters expected for it, one string per line and one letter per
// glyph.
struct SlotCase {
    const char* language;
    // A function, not a finished definition, so the language is built when its case runs.
    Language (*definition)();
    std::string text;
    std::vector<std::string> slots;
};

// Some rows pin down differences between languages: 0x1F is a single number in CPlusPlus (NNNN),
// but in C the 0 is a number and x1F an identifier (NIII). In BASIC, rem opens a comment, while
// remark stays an identifier, and the minus in a-1 belongs to the number. In the last row the two
// bytes of the accented letter make one glyph and so give one letter.
std::vector<SlotCase> slotCases() {
    return {
        {"C", Language::C, "int x = 0x1F; // hi", {"KKKDIDPDNIIIPDLLLLL"}},
        {"C", Language::C, "#include <stdio.h>", {"RRRRRRRRDPIIIIIPIP"}},
        {"C", Language::C, "printf(\"%d\\n\", 'a');", {"IIIIIIPSSSSSSPDCCCPP"}},
        {"C", Language::C, "sizeof(abs)", {"KKKKKKPBBBP"}},
        {"GLSL", Language::GLSL, "int x = 0x1F; // hi", {"KKKDIDPDNIIIPDLLLLL"}},
        {"GLSL", Language::GLSL, "#include <stdio.h>", {"RRRRRRRRDPIIIIIPIP"}},
        {"GLSL", Language::GLSL, "printf(\"%d\\n\", 'a');", {"IIIIIIPSSSSSSPDCCCPP"}},
        {"GLSL", Language::GLSL, "sizeof(abs)", {"KKKKKKPBBBP"}},
        {"CPlusPlus", Language::CPlusPlus, "0x1F printf", {"NNNNDBBBBBB"}},
        {"BASIC", Language::ORVANE, "IF a$ = 0X1F THEN PRINT \"hi\" ' c", {"KKDIIDPDNNNNDKKKKDBBBBBDSSSSDLLL"}},
        {"BASIC", Language::ORVANE, "a-1", {"INN"}},
        {"BASIC", Language::ORVANE, "remark = 1\nrem x\nrem", {"IIIIIIDPDN", "LLLLL", "LLL"}},
        {"BASIC", Language::ORVANE, "Print WEND end endif say", {"BBBBBDKKKKDBBBDKKKKKDIII"}},
        {"Wren", Language::Wren, "var s = String.new() // c", {"KKKDIDPDBBBBBBPBBBPPDLLLL"}},
        {"Wren", Language::Wren, "string this", {"IIIIIIDKKKK"}},
        {"Lua", Language::Lua, "local t = {} -- c", {"KKKKKDIDPDPPDLLLL"}},
        {"Lua", Language::Lua, "goto 'ab'", {"IIIIDSSSS"}},
        {"SQL", Language::SQL, "SELECT name FROM t -- c", {"KKKKKKDIIIIDKKKKDIDLLLL"}},
        {"SQL", Language::SQL, "select count(x)", {"KKKKKKDBBBBBPIP"}},
        {"AngelScript", Language::AngelScript, "int8 x = 'ab';", {"KKKKDIDPDDIIDP"}},
        {"HLSL", Language::HLSL, "float4 c = tex2D(s, uv);", {"KKKKKKDIDPDBBBBBPIPDIIPP"}},
        // A multi-byte character matches no pattern outside a token.
        {"C", Language::C, "a\xC3\xA9" "b \"\xC3\xA9\"", {"IDIDSSS"}},
    };
}

class Colouring : public testing::TestWithParam<SlotCase> {};

TEST_P(Colouring, SlotsPerGlyph) {
    const SlotCase& c = GetParam();
    CodeEdit editor;
    editor.setLanguageDefinition(c.definition());
    editor.setText(c.text);
    // Colours the range directly, so no frame count or schedule is involved.
    editor.colorizeRange(0, editor.getTotalLines());
    // Runs over the expected strings, so a case must list every line it wants checked.
    for (size_t line = 0; line < c.slots.size(); ++line)
        EXPECT_EQ(slotLetters(editor.lines(), static_cast<int>(line)), c.slots[line]) << c.text;
}

// The index makes the names unique, since a language has several rows: the first GLSL row, at
// index 4, becomes GLSL4.
INSTANTIATE_TEST_SUITE_P(Languages, Colouring, testing::ValuesIn(slotCases()),
                         [](const auto& info) { return std::string(info.param.language) + std::to_string(info.index); });

// The twin's starting dialect knows say and the 20-letter intersection name as built-in
// identifiers; the SDL editor with the ORVANE definition treats both as plain ones. The difference
// is expected, so the two results must not be made equal.
TEST(Colouring, TwinKnowsTheSpeechAndIntersectionNames) {
    TestImGui gui;
    ImGui::ImCodeEdit twin;  // starts with the BASIC dialect
    twin.SetText("say aabb_intersects_aabb");
    twin.ColorizeRange(0, 1);
    EXPECT_EQ(slotLetters(twin.Lines(), 0), "BBBDBBBBBBBBBBBBBBBBBBBB");
    CodeEdit editor;
    editor.setLanguageDefinition(CodeEdit::LanguageDefinition::ORVANE());
    editor.setText("say aabb_intersects_aabb");
    editor.colorizeRange(0, 1);
    EXPECT_EQ(slotLetters(editor.lines(), 0), "IIIDIIIIIIIIIIIIIIIIIIII");
}

TEST(Colouring, InstallingADefinitionKeepsTheColours) {
    CodeEdit editor;
    editor.setText("int x");
    editor.colorizeRange(0, 1);
    editor.setLanguageDefinition(CodeEdit::LanguageDefinition::Wren());
    EXPECT_EQ(slotLetters(editor.lines(), 0), "KKKDI");
    EXPECT_EQ(editor.getColorRangeMin(), 0);
}

struct FlagCase {
    const char* name;
    Language (*definition)();
    std::string text;
    std::vector<std::string> flags;
};

class BlockComments : public testing::TestWithParam<FlagCase> {};

TEST_P(BlockComments, FlagsAfterThePass) {
    const FlagCase& c = GetParam();
    CodeEdit editor;
    editor.setLanguageDefinition(c.definition());
    editor.setText(c.text);
    // The comment pass runs only once its due frame is over, so without this jump the call below
    // would colour a range and leave the flags unset.
    editor.setFrameCount(100);
    editor.colorizeInternal();  // more than 60 frames after the request
    for (size_t line = 0; line < c.flags.size(); ++line)
        EXPECT_EQ(commentFlags(editor.lines(), static_cast<int>(line)), c.flags[line]) << c.name << " line " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BlockComments,
    testing::Values(FlagCase{"BasicOverLines", Language::ORVANE, "a '[ b\nc '] d", {"001111", "111100"}},
                    FlagCase{"BasicGuarded", Language::ORVANE, "a ''[ b", {"0000000"}},
                    FlagCase{"BasicGuardedEnd", Language::ORVANE, "'[ a '']\nb", {"11111111", "1"}},
                    FlagCase{"COneLine", Language::C, "/* x */ y", {"111111100"}},
                    FlagCase{"CStringInComment", Language::C, "/* \" */ x\n\" */ y", {"111111111", "111100"}},
                    FlagCase{"DoubledQuote", Language::C, "\"a\"\"/*\" b", {"000000000"}},
                    FlagCase{"EscapedQuote", Language::C, "\"\\\"/*\" x /*", {"00000000011"}},
                    FlagCase{"BackslashLast", Language::C, "/* \"\\", {"11111"}},
                    FlagCase{"BackslashAcrossLines", Language::C, "\"\\\n\"/*", {"00", "000"}},
                    FlagCase{"LuaBlock", Language::Lua, "a --[[ b ]] c", {"0011111111100"}},
                    FlagCase{"EmptyLinesPassedOver", Language::C, "/*\n\n*/x", {"11", "", "110"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame does one job, either ten lines of the pending range or the comment pass. The text is set
// at frame 500, so the pass falls due at 560 and runs at 561, the first frame beyond it.
TEST(Schedule, ThousandLinesTenPerFrameThenTheCommentPass) {
    CodeEdit editor;
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "int x;\n";
    text.pop_back();
    std::vector<bool> heard;
    // The handler gets false for a range step and true for the comment pass, so heard records the
    // order of the work.
    editor.setColorizedHandler([&](bool pass) { heard.push_back(pass); });
    const unsigned f = 500;
    editor.setFrameCount(f);
    editor.setText(text);
    ASSERT_EQ(editor.getTotalLines(), 1000);
    auto coloured = [&] {
        int count = 0;
        for (int i = 0; i < editor.getTotalLines(); ++i) count += slotLetters(editor.lines(), i) == "KKKDIP";
        return count;
    };
    for (unsigned frame = f + 1; frame <= f + 60; ++frame) {
        editor.setFrameCount(frame);
        editor.colorizeInternal();
    }
    // 60 frames of ten lines each; frame 560 is still a range step, because the due frame itself
    // does not start the pass.
    EXPECT_EQ(coloured(), 600);
    EXPECT_EQ(heard, std::vector<bool>(60, false));
    editor.setFrameCount(f + 61);
    editor.colorizeInternal();
    EXPECT_EQ(heard.back(), true);
    // Still 600: the comment pass took this frame's turn and coloured no further lines.
    EXPECT_EQ(coloured(), 600);
    // The remaining 400 lines need 40 frames.
    for (unsigned frame = f + 62; frame <= f + 101; ++frame) {
        editor.setFrameCount(frame);
        editor.colorizeInternal();
    }
    EXPECT_EQ(coloured(), 1000);
    // A minimum of INT_MAX with a maximum of 0 means that nothing is pending. From there, taking
    // the smaller start and the larger end gives the first request's own range.
    EXPECT_EQ(editor.getColorRangeMin(), INT_MAX);
    EXPECT_EQ(editor.getColorRangeMax(), 0);
    // 60 range steps, one comment pass and 40 more range steps.
    EXPECT_EQ(heard.size(), 101u);
}

// The twin has no frame count set by hand; it follows ImGui's, so each round runs a GUI frame
// before the colouring call. Both lines fit into the first step of ten.
TEST(Schedule, TwinCountsTheGuisFrames) {
    TestImGui gui;
    ImGui::ImCodeEdit twin;
    std::vector<bool> heard;
    twin.SetColorizedHandler([&](bool pass) { heard.push_back(pass); });
    twin.SetText("a\n'[ b ']");
    for (int i = 0; i < 61; ++i) {
        gui.frame();
        twin.ColorizeInternal();
    }
    // One range step, then nothing until the 61st frame's comment pass.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST(Schedule, RequestsWidenThePendingRange) {
    CodeEdit editor;
    std::string text(99, '\n');  // 100 lines
    editor.setText(text);
    // Ten steps of ten lines use up the 100 lines, so the requests below start from an empty
    // range.
    for (int i = 0; i < 10; ++i) editor.colorizeInternal();  // finish the whole-text range
    ASSERT_EQ(editor.getColorRangeMin(), INT_MAX);
    struct Request {
        int from, count, min, max;
    };
    // Requests merge into one range that covers them all: after 40 to 43, asking for 10 to 12
    // gives 10 to 43, with the lines between included. A negative start counts as 0 and a count of
    // -1 reaches the end of the text. In the last row start plus count exceeds an int and must
    // still end at 100.
    for (const Request& r : std::vector<Request>{{40, 3, 40, 43},
                                                 {10, 2, 10, 43},
                                                 {60, 5, 10, 65},
                                                 {-5, 1, 0, 65},
                                                 {90, -1, 0, 100},
                                                 {95, 2147483647, 0, 100}}) {
        editor.colorize(r.from, r.count);
        EXPECT_EQ(editor.getColorRangeMin(), r.min) << r.from;
        EXPECT_EQ(editor.getColorRangeMax(), r.max) << r.from;
    }
    editor.setFrameCount(7);
    editor.colorize(0, 1);
    // A request sets the comment pass 60 frames ahead: 7 + 60.
    EXPECT_EQ(editor.getCommentPassFrame(), 67);
}

// Lines far longer than a screen: each kind of long token in one step.
TEST(LongLines, TwoHundredThousandCharactersColourInOneStep) {
    const int n = 200000;
    struct Case {
        Language (*definition)();
        std::string text;
        char slot;
    };
    // The string without a closing quote matches no string pattern, so its letters are coloured as
    // an identifier.
    for (const Case& c : std::vector<Case>{{Language::C, "\"" + std::string(n, 'a') + "\"", 'S'},
                                           {Language::C, "//" + std::string(n, 'a'), 'L'},
                                           {Language::Lua, "'" + std::string(n, 'b') + "'", 'S'},
                                           {Language::Lua, "--" + std::string(n, '-'), 'L'},
                                           {Language::ORVANE, "'" + std::string(n, 'c'), 'L'},
                                           {Language::C, std::string(n, 'x'), 'I'},
                                           {Language::C, "\"" + std::string(n, 'a'), 'I'},
                                           {Language::CPlusPlus, std::string(n, '7'), 'N'}}) {
        CodeEdit editor;
        editor.setLanguageDefinition(c.definition());
        editor.setText(c.text);
        editor.colorizeRange(0, 1);
        std::string slots = slotLetters(editor.lines(), 0);
        // The middle glyph lies deep inside the long token, so a token broken off early would show
        // here.
        EXPECT_EQ(slots[slots.size() / 2], c.slot) << c.text.substr(0, 3);
    }
}

// The oracle for the pattern translation: on short subjects, where the
// standard library's matcher is safe, RE2 must find the same match length.
TEST(TokenMatcher, SameMatchesAsEcmaScript) {
    std::vector<std::string> patterns;
    for (auto definition : {Language::C, Language::CPlusPlus, Language::Lua, Language::ORVANE})
        for (const auto& [pattern, slot] : definition().tokenPatterns) patterns.push_back(pattern);
    // Characters are drawn byte by byte, so the last two, which together form one accented letter,
    // can also turn up alone.
    const std::string alphabet = "aAbBfFlLuUxXeErRmM0179_.+-*/'\"\\#[] \t\r\n$~^=<>(){}!%&|?;,\xC3\xA9";
    // A fixed seed gives the same subjects on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    // The comma operator updates the seed first and then returns bits 16 to 30 of the new value, 0
    // to 32767. The unsigned multiplication wraps by definition.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (bool caseSensitive : {true, false}) {
        for (const std::string& pattern : patterns) {
            auto flags = std::regex::ECMAScript | std::regex::optimize;
            if (!caseSensitive) flags |= std::regex::icase;
            std::regex oracle(pattern, flags);
            auto matcher = CodeEditTokenMatcher::compile(pattern, caseSensitive);
            ASSERT_TRUE(matcher) << pattern;
            for (int i = 0; i < 2000; ++i) {
                std::string subject;
                // Length 0 to 11, so empty subjects are tested too.
                for (int k = static_cast<int>(next() % 12); k > 0; --k) subject += alphabet[next() % alphabet.size()];
                std::smatch m;
                // match_continuous ties the match to the start of the subject, as matchAt does
                // with its offset. No match and an empty match both count as 0.
                size_t expected = std::regex_search(subject, m, oracle, std::regex_constants::match_continuous)
                                      ? static_cast<size_t>(m.length(0))
                                      : 0;
                ASSERT_EQ(matcher->matchAt(subject, 0), expected) << pattern << " on [" << subject << "]";
            }
        }
    }
}

TEST(TokenMatcher, DotExcludesCarriageReturnInsideNoBracket) {
    // RE2's dot excludes only the newline, ECMAScript's the carriage return as well, so a bare dot
    // is rewritten. A dot in brackets or after a backslash is literal and stays.
    EXPECT_EQ(translateTokenPattern("a.[.]\\."), "a[^\n\r][.]\\.");
    auto matcher = CodeEditTokenMatcher::compile("//.*", true);
    // From offset 1 the match takes both slashes, the space and the a, four bytes, and ends at the
    // carriage return.
    EXPECT_EQ(matcher->matchAt("x// a\rb", 1), 4u);
    // A malformed pattern gives an empty result, which callers have to test before using the
    // matcher.
    EXPECT_FALSE(CodeEditTokenMatcher::compile("(", true));
}

}  // namespace
