/*
 * Compiles a token pattern through RE2 and measures its match at a given place in a line. The
 * pattern is first rewritten where the two dialects differ, and a matcher only exists if RE2
 * accepted the result.
 */
#include "code_edit_token_matcher.h"

#include <re2/re2.h>

#include <cstdio>

std::string translateTokenPattern(const std::string& ecmaScript) {
    std::string out;
    bool inBracket = false;
    for (size_t i = 0; i < ecmaScript.size(); ++i) {
        char c = ecmaScript[i];
        // An escape is copied as a pair, so "\." stays a literal dot and "\[" opens no bracket.
        if (c == '\\' && i + 1 < ecmaScript.size()) {
            out += c;
            out += ecmaScript[++i];
        } else if (inBracket) {
            out += c;
            if (c == ']') inBracket = false;
        } else if (c == '[') {
            out += c;
            inBracket = true;
        } else if (c == '.') {
            // The pattern "//.*" thus stops before a carriage return as well.
            out += "[^\n\r]";
        } else {
            out += c;
        }
    }
    return out;
}

CodeEditTokenMatcher::CodeEditTokenMatcher(std::unique_ptr<re2::RE2> r) : regex(std::move(r)) {}
// Defined here because destroying the regex needs the complete RE2 type, which the header only
// declares.
CodeEditTokenMatcher::~CodeEditTokenMatcher() = default;

std::unique_ptr<CodeEditTokenMatcher> CodeEditTokenMatcher::compile(const std::string& pattern, bool caseSensitive) {
    re2::RE2::Options options;
    // Latin-1 makes each byte one character, so match lengths are byte counts.
    options.set_encoding(re2::RE2::Options::EncodingLatin1);
    // The first fitting alternative wins, as in ECMAScript, not the longest.
    options.set_longest_match(false);
    options.set_case_sensitive(caseSensitive);
    options.set_log_errors(false);
    auto regex = std::make_unique<re2::RE2>(translateTokenPattern(pattern), options);
    if (!regex->ok()) {
        std::fprintf(stderr, "Cannot compile token pattern: %s.\n", pattern.c_str());
        return nullptr;
    }
    return std::unique_ptr<CodeEditTokenMatcher>(new CodeEditTokenMatcher(std::move(regex)));
}

// A match of empty text answers 0 too, just like no match.
size_t CodeEditTokenMatcher::matchAt(std::string_view line, size_t position) const {
    re2::StringPiece token;
    if (!regex->Match(re2::StringPiece(line.data(), line.size()), position, line.size(), re2::RE2::ANCHOR_START,
                      &token, 1))
        return 0;
    return token.size();
}
