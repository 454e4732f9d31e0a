// The language definitions: their vocabularies, patterns and delimiters.
#include <gtest/gtest.h>

#include "code_edit.h"
#include "code_edit_vocabulary.h"
#include "imgui_code_edit.h"

namespace {

// Pins the size of each word table and the fields of each language definition, so an accidental
// loss or addition of words shows up as a wrong count. The first test reads the raw tables, the
// second the definitions the factories return, and the third checks which definition each editor
// starts with and that changing it affects colouring.
TEST(Vocabularies, EachTableHasItsCount) {
    namespace v = code_edit_vocabulary;
    struct Table {
        const char* name;
        std::span<const std::string_view> words;
        size_t count;
    };
    // These counts appear again in the definitions test, so a deliberate change to a word table
    // means updating both. Only the first entry names its type; the braced ones after it are then
    // read as the same type.
    for (const Table& t : {Table{"basic keywords", v::basicKeywords, 41}, {"basic", v::basicIdentifiers, 271},
                           {"basic twin", v::basicTwinIdentifiers, 282}, {"wren keywords", v::wrenKeywords, 19},
                           {"wren", v::wrenIdentifiers, 107},          {"c keywords", v::cKeywords, 44},
                           {"c", v::cIdentifiers, 49},                  {"c++ keywords", v::cppKeywords, 92},
                           {"c++", v::cppIdentifiers, 61},              {"as keywords", v::angelScriptKeywords, 58},
                           {"as", v::angelScriptIdentifiers, 31},       {"hlsl keywords", v::hlslKeywords, 184},
                           {"hlsl", v::hlslIdentifiers, 135},           {"lua keywords", v::luaKeywords, 21},
                           {"lua", v::luaIdentifiers, 162},             {"sql keywords", v::sqlKeywords, 174},
                           {"sql", v::sqlIdentifiers, 135}})
        EXPECT_EQ(t.words.size(), t.count) << t.name;
}

TEST(Definitions, FieldsOfEachFactory) {
    using L = CodeEditLanguage;
    // The expected fields of one definition. Both editors' factories fit the same field type, so
    // one loop can check them all.
    struct Case {
        L definition;
        const char* name;
        bool caseSensitive;
        const char* start;
        const char* end;
        uint32_t guard;
        size_t keywords, identifiers, patterns;
        const char* declaration;
    };
    // ORVANE is listed twice because the editors use different identifier tables, 271 and 282
    // words, while everything else agrees. Its two entries are the only ones with a guard
    // character and an empty declaration. SQL and ORVANE alone ignore case.
    for (const Case& c : {Case{L::AngelScript(), "AngelScript", true, "/*", "*/", 0, 58, 31, 9, "Built-in function"},
                          Case{L::C(), "C", true, "/*", "*/", 0, 44, 49, 10, "Built-in function"},
                          Case{L::CPlusPlus(), "C++", true, "/*", "*/", 0, 92, 61, 10, "Built-in function"},
                          Case{L::GLSL(), "GLSL", true, "/*", "*/", 0, 44, 49, 10, "Built-in function"},
                          Case{L::HLSL(), "HLSL", true, "/*", "*/", 0, 184, 135, 10, "Built-in function"},
                          Case{L::Lua(), "Lua", true, "--[[", "]]", 0, 21, 162, 8, "Built-in function"},
                          Case{L::SQL(), "SQL", false, "/*", "*/", 0, 174, 135, 9, "Built-in function"},
                          Case{L::ORVANE(), "ORVANE", false, "'[", "']", 39, 41, 271, 6, ""},
                          Case{ImGui::ImCodeEdit::LanguageDefinition::ORVANE(), "ORVANE", false, "'[", "']", 39, 41,
                               282, 6, ""},
                          Case{L::Wren(), "Wren", true, "/*", "*/", 0, 19, 107, 6, "Built-in function"}}) {
        const L& d = c.definition;
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.caseSensitive, c.caseSensitive) << c.name;
        EXPECT_EQ(d.commentStart, c.start) << c.name;
        EXPECT_EQ(d.commentEnd, c.end) << c.name;
        EXPECT_EQ(d.commentGuardChar, c.guard) << c.name;
        EXPECT_EQ(d.keywords.size(), c.keywords) << c.name;
        EXPECT_EQ(d.identifiers.size(), c.identifiers) << c.name;
        EXPECT_EQ(d.tokenPatterns.size(), c.patterns) << c.name;
        EXPECT_TRUE(d.preprocIdentifiers.empty());
        // Every built-in word must carry its language's declaration and the default position,
        // since it has no place in the edited text.
        for (const auto& [word, identifier] : d.identifiers) {
            EXPECT_EQ(identifier.declaration, c.declaration) << word;
            EXPECT_EQ(identifier.location, CodeEditCoordinates(0, 0));
        }
    }
    // SQL ignores case, and this keyword is stored in lower case, so a lookup with that exact
    // spelling finds it.
    EXPECT_TRUE(L::SQL().keywords.count("select"));
    // Compares the words themselves, as equal counts alone would not show that GLSL uses the C
    // keywords.
    EXPECT_EQ(L::GLSL().keywords, L::C().keywords);
}

TEST(Definitions, EachFaceStartsWithItsOwnDefinition) {
    CodeEdit editor;
    EXPECT_EQ(editor.getLanguageDefinition().name, "C");
    ImGui::ImCodeEdit twin;
    EXPECT_EQ(twin.GetLanguageDefinition().name, "ORVANE");
    EXPECT_EQ(twin.GetLanguageDefinition().identifiers.size(), 282u);
    // The definition is returned by reference and belongs to the editor, so a word can be added
    // after construction. The next colouring pass picks it up.
    editor.getLanguageDefinition().keywords.insert("printf");
    editor.setText("printf");
    editor.colorizeRange(0, 1);
    EXPECT_EQ(editor.lines()[0].glyphs[0].paletteIndex, static_cast<int>(CodeEdit::PaletteIndex::Keyword));
}

}  // namespace
