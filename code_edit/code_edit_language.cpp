/*
 * Builds the definitions by which the editor tells comments, strings, numbers, keywords and known
 * names apart in several languages. Each public function fills a Recipe with word lists, comment
 * markers and an ordered list of patterns, and `build` turns it into a CodeEditLanguage. The
 * result is kept in a function-local static, so the tables are filled once, on the first call, and
 * the caller gets its own copy. Since the first matching pattern wins, the order of a list matters
 * as much as its contents.
 */
#include "code_edit_language.h"

#include <cctype>
#include <span>
#include <string_view>

#include "code_edit_vocabulary.h"

namespace {

using Slot = CodeEditPaletteIndex;
using Words = std::span<const std::string_view>;
namespace vocab = code_edit_vocabulary;

// The token patterns, ECMAScript text; the first that matches wins.
const char* const lineCommentSlashes = R"re(//.*)re";
const char* const lineCommentDashes = R"re(\-\-.*)re";
// "rem" counts only at the end of the text or before a blank, so "remark" is left for the
// identifier pattern. An apostrophe starts a comment anywhere.
const char* const basicComment = "'.*|rem$|rem[ \t](.*)?";
// Takes leading blanks, the '#' and the directive's word as one token; what follows, such as a
// header name, is matched separately.
const char* const preprocessor = "[ \t]*#[ \\t]*[a-zA-Z_]+";
// A backslash is taken together with the character behind it, so the inner quote in "a\"b" does
// not end the string. An L in front belongs to the token.
const char* const doubleQuoted = R"re(L?\"(\\.|[^\"])*\")re";
const char* const charLiteral = R"re(\'\\?[^\']\')re";
// There is no escape here: a doubled apostrophe, as in 'it''s', reads as two strings side by side,
// which are coloured alike.
const char* const singleQuoted = R"re(\'[^\']*\')re";
// Fraction and exponent are both optional, so this also matches a plain 42 and takes it before
// integerNumber wherever it is listed first. The optional sign belongs to the number.
const char* const floatNumber = R"re([+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)([eE][+-]?[0-9]+)?[fF]?)re";
const char* const integerNumber = R"re([+-]?[0-9]+[Uu]?[lL]?[lL]?)re";
const char* const octalNumber = R"re(0[0-7]+[Uu]?[lL]?[lL]?)re";
const char* const hexNumber = R"re(0[xX][0-9a-fA-F]+[uU]?[lL]?[lL]?)re";
const char* const basicHexNumber = R"re(0[x][0-9a-f]+)re";
const char* const basicNumber = R"re([+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)([e][+-]?[0-9]+)?)re";
const char* const identifier = R"re([a-zA-Z_][a-zA-Z0-9_]*)re";
// Matches lower-case letters only and is used just by `basic`, whose definition ignores case. A
// trailing '$' is part of the name.
const char* const basicIdentifier = R"re([_]*[a-z_][a-z0-9_]*[$]?)re";
// Matches a single character, so ">=" becomes two tokens of the same colour.
const char* const punctuation = R"re([\[\]\{\}\!\%\^\&\*\(\)\-\+\=\~\|\<\>\?\/\;\,\.])re";
const char* const basicPunctuation = R"re([\~\*\/\+\-\^\(\)\=\<\>\.])re";

const char* const builtIn = "Built-in function";

// Filled by position, so new fields belong at the end, where a default lets existing lists stop
// early. The word lists are views that own nothing and are read only while `build` runs.
struct Recipe {
    const char* name;
    Words keywords;
    Words identifiers;
    const char* declaration;
    std::vector<CodeEditLanguage::TokenPattern> patterns;
    const char* commentStart = "/*";
    const char* commentEnd = "*/";
    uint32_t guard = 0;
    bool caseSensitive = true;
};

// Tables of a definition that ignores case are stored lower-cased, the form
// its identifier tokens are looked up in.
std::string tableEntry(std::string_view word, bool caseSensitive) {
    std::string entry(word);
    if (!caseSensitive)
        for (char& c : entry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return entry;
}

CodeEditLanguage build(const Recipe& recipe) {
    CodeEditLanguage language;
    for (std::string_view word : recipe.keywords) language.keywords.insert(tableEntry(word, recipe.caseSensitive));
    // Every name of a language shares one declaration text, so it makes no difference which copy
    // is kept when two words become equal after lower-casing.
    for (std::string_view word : recipe.identifiers)
        language.identifiers.emplace(tableEntry(word, recipe.caseSensitive),
                                     CodeEditIdentifier{{0, 0}, recipe.declaration});
    language.tokenPatterns = recipe.patterns;
    language.commentStart = recipe.commentStart;
    language.commentEnd = recipe.commentEnd;
    language.commentGuardChar = recipe.guard;
    language.caseSensitive = recipe.caseSensitive;
    language.name = recipe.name;
    return language;
}

// The comment pattern has to precede punctuation, or "//" would be read as two operators. A string
// is matched whole from its opening quote, so slashes inside it start no comment.
std::vector<CodeEditLanguage::TokenPattern> cLikePatterns() {
    return {{lineCommentSlashes, Slot::Comment}, {preprocessor, Slot::Preprocessor}, {doubleQuoted, Slot::String},
            {charLiteral, Slot::CharLiteral},    {floatNumber, Slot::Number},        {integerNumber, Slot::Number},
            {octalNumber, Slot::Number},         {hexNumber, Slot::Number},          {identifier, Slot::Identifier},
            {punctuation, Slot::Punctuation}};
}

// Shared by the two ORVANE definitions, which differ only in their identifier list. The block
// comment opener begins with the same apostrophe as a line comment.
CodeEditLanguage basic(Words identifiers) {
    return build({"ORVANE", vocab::basicKeywords, identifiers, "",
                  {{basicComment, Slot::Comment}, {doubleQuoted, Slot::String}, {basicHexNumber, Slot::Number},
                   {basicNumber, Slot::Number}, {basicIdentifier, Slot::Identifier},
                   {basicPunctuation, Slot::Punctuation}},
                  "'[", "']", '\'', false});
}

}  // namespace

CodeEditLanguage CodeEditLanguage::C() {
    static const CodeEditLanguage language =
        build({"C", vocab::cKeywords, vocab::cIdentifiers, builtIn, cLikePatterns()});
    return language;
}

// Uses the same word lists and patterns as C and differs in name only, so a change to the C lists
// shows up here as well.
CodeEditLanguage CodeEditLanguage::GLSL() {
    static const CodeEditLanguage language =
        build({"GLSL", vocab::cKeywords, vocab::cIdentifiers, builtIn, cLikePatterns()});
    return language;
}

CodeEditLanguage CodeEditLanguage::HLSL() {
    static const CodeEditLanguage language =
        build({"HLSL", vocab::hlslKeywords, vocab::hlslIdentifiers, builtIn, cLikePatterns()});
    return language;
}

CodeEditLanguage CodeEditLanguage::CPlusPlus() {
    // Hexadecimal stands before the float pattern, which would otherwise take just the 0 of 0x1F
    // and leave x1F to be read as a name.
    static const CodeEditLanguage language =
        build({"C++", vocab::cppKeywords, vocab::cppIdentifiers, builtIn,
               {{lineCommentSlashes, Slot::Comment}, {preprocessor, Slot::Preprocessor}, {doubleQuoted, Slot::String},
                {charLiteral, Slot::CharLiteral}, {hexNumber, Slot::Number}, {floatNumber, Slot::Number},
                {octalNumber, Slot::Number}, {integerNumber, Slot::Number}, {identifier, Slot::Identifier},
                {punctuation, Slot::Punctuation}}});
    return language;
}

// Character literals are coloured as strings here, and there is no preprocessor pattern.
CodeEditLanguage CodeEditLanguage::AngelScript() {
    static const CodeEditLanguage language =
        build({"AngelScript", vocab::angelScriptKeywords, vocab::angelScriptIdentifiers, builtIn,
               {{lineCommentSlashes, Slot::Comment}, {doubleQuoted, Slot::String}, {charLiteral, Slot::String},
                {floatNumber, Slot::Number}, {integerNumber, Slot::Number}, {octalNumber, Slot::Number},
                {hexNumber, Slot::Number}, {identifier, Slot::Identifier}, {punctuation, Slot::Punctuation}}});
    return language;
}

CodeEditLanguage CodeEditLanguage::Lua() {
    // Needs its own block comment markers, as the defaults are the C ones. Single and double
    // quotes both make strings.
    static const CodeEditLanguage language =
        build({"Lua", vocab::luaKeywords, vocab::luaIdentifiers, builtIn,
               {{lineCommentDashes, Slot::Comment}, {doubleQuoted, Slot::String}, {singleQuoted, Slot::String},
                {hexNumber, Slot::Number}, {floatNumber, Slot::Number}, {integerNumber, Slot::Number},
                {identifier, Slot::Identifier}, {punctuation, Slot::Punctuation}},
               "--[[", "]]"});
    return language;
}

CodeEditLanguage CodeEditLanguage::SQL() {
    // Ignores case, so the word lists are lower-cased on the way in. The default markers and the
    // zero are written out only to reach the last field.
    static const CodeEditLanguage language =
        build({"SQL", vocab::sqlKeywords, vocab::sqlIdentifiers, builtIn,
               {{lineCommentDashes, Slot::Comment}, {doubleQuoted, Slot::String}, {singleQuoted, Slot::String},
                {floatNumber, Slot::Number}, {integerNumber, Slot::Number}, {octalNumber, Slot::Number},
                {hexNumber, Slot::Number}, {identifier, Slot::Identifier}, {punctuation, Slot::Punctuation}},
               "/*", "*/", 0, false});
    return language;
}

CodeEditLanguage CodeEditLanguage::ORVANE() {
    static const CodeEditLanguage language = basic(vocab::basicIdentifiers);
    return language;
}

CodeEditLanguage CodeEditLanguage::ORVANETwin() {
    static const CodeEditLanguage language = basic(vocab::basicTwinIdentifiers);
    return language;
}

// Shares its number patterns with `basic` but takes the full identifier pattern, since its words
// keep their case.
CodeEditLanguage CodeEditLanguage::Wren() {
    static const CodeEditLanguage language =
        build({"Wren", vocab::wrenKeywords, vocab::wrenIdentifiers, builtIn,
               {{lineCommentSlashes, Slot::Comment}, {doubleQuoted, Slot::String}, {basicHexNumber, Slot::Number},
                {basicNumber, Slot::Number}, {identifier, Slot::Identifier}, {punctuation, Slot::Punctuation}}});
    return language;
}
