#pragma once
// Text crosses two borders: to and from the operating system (UTF-8 itself on
// Linux, so those conversions are identities that mark every crossing), and
// to and from wide characters, one code point each, for code-point work.
#include <cstdint>
#include <optional>
#include <string>

class Encoding {
public:
    Encoding() = delete;

    static void fromOs(std::string& text);
    static void toOs(std::string& text);
    static std::string fromOs(const char* text);
    static std::string toOs(const char* text);

    // Both fail, giving no string, on input that is not well formed:
    // malformed, overlong, truncated or surrogate UTF-8 for toWide; a value
    // above U+10FFFF or a surrogate for fromWide.
    static std::optional<std::string> fromWide(const wchar_t* text);
    static std::optional<std::wstring> toWide(const char* text);
};

// The byte length of the UTF-8 character that starts at `p` (0 for a byte
// that cannot begin one, and for a null pointer).
int encoding_expect_utf8_char(const char* p);
// The first `count` (at most 4) bytes at `p`, the first in the lowest 8 bits.
std::uint32_t encoding_take_utf8_bytes(const char* p, int count);
// The code point of the character at `p`, or -1 when it is malformed.
// Surrogate values decode like any other; the routine never reads past a
// byte that is not a continuation byte.
int encoding_decode_utf8_char(const char* p);
