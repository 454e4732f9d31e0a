#pragma once
// One token pattern, compiled for matches anchored at a position. RE2 runs
// in linear time without recursion, so a token of any length is safe.
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

// The pattern in RE2's terms: ECMAScript's dot outside a bracket
// expression excludes both line ends, RE2's only the line feed.
std::string translateTokenPattern(const std::string& ecmaScript);

class CodeEditTokenMatcher {
public:
    // Null when the pattern does not compile (reported on standard error).
    static std::unique_ptr<CodeEditTokenMatcher> compile(const std::string& pattern, bool caseSensitive);
    ~CodeEditTokenMatcher();

    // The length of the match that starts exactly at position, or 0.
    size_t matchAt(std::string_view line, size_t position) const;

private:
    explicit CodeEditTokenMatcher(std::unique_ptr<re2::RE2> regex);
    std::unique_ptr<re2::RE2> regex;
};
