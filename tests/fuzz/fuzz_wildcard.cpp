// The file-name wildcard matchers on arbitrary texts and patterns: the input
// up to its first newline is the pattern, the rest the text. The byte
// matcher sees them as they are; the folder listings' code-point matcher
// sees them decoded, when both are well-formed UTF-8. Short cases are
// checked against the rules' plain recursive search; long ones must simply
// finish (libFuzzer's timeout catches a matcher that backtracks).
#include <cstdint>
#include <optional>
#include <string>

#include "encoding.h"
#include "file_info.h"
#include "text.h"

namespace {

template <typename Char>
bool reference_wildcard(const Char* t, const Char* p) {
    if (*p == '\0') return *t == '\0';
    if (*p == '*') {
        while (*p == '*' || *p == '?') ++p;
        for (;; ++t) {
            if (reference_wildcard(t, p)) return true;
            if (*t == '\0') return false;
        }
    }
    if (*t == '\0') return *p == '?' && reference_wildcard(t, p + 1);
    if (*p == '?') return reference_wildcard(t + 1, p + 1) || reference_wildcard(t, p + 1);
    return *p == *t && reference_wildcard(t + 1, p + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    std::string pattern = input.substr(0, newline);
    std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    pattern = pattern.substr(0, pattern.find('\0'));
    text = text.substr(0, text.find('\0'));

    bool matched = text_match_wildcard(text.c_str(), pattern.c_str());
    // The reference is exponential in the number of wildcards: keep it small.
    if (pattern.size() <= 10 && text.size() <= 12 && matched != reference_wildcard(text.c_str(), pattern.c_str())) {
        __builtin_trap();
    }

    std::optional<std::wstring> wide_pattern = Encoding::toWide(pattern.c_str());
    std::optional<std::wstring> wide_text = Encoding::toWide(text.c_str());
    if (!wide_pattern || !wide_text) return 0;
    bool wide_matched = io_text_match_wildcard(wide_text->c_str(), wide_pattern->c_str());
    if (wide_pattern->size() <= 10 && wide_text->size() <= 12 &&
        wide_matched != reference_wildcard(wide_text->c_str(), wide_pattern->c_str())) {
        __builtin_trap();
    }
    return 0;
}
