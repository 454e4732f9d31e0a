/*
 * Converts text between UTF-8 and wide characters holding one code point each. Both directions
 * walk to the terminating zero one character at a time and give up at the first bad one, so no
 * partial result gets out. The lead-byte classifier feeds the strict decoder behind toWide, while
 * the lenient single-character decoder works out the length itself and shares only the overlong
 * limits and the continuation test.
 */
#include "encoding.h"

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool is_surrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// The smallest code point that needs each sequence length, so anything below
// is an overlong form.
std::uint32_t smallest_for_length(int length) {
    switch (length) {
        case 2: return 0x80;
        case 3: return 0x800;
        default: return 0x10000;
    }
}

// Decodes one well-formed character at `p`, storing its length; nullopt for
// anything RFC 3629 rejects, including surrogates.
std::optional<std::uint32_t> decode_strict(const unsigned char* p, int& length) {
    // The length comes from the lead byte alone, so each later byte still needs its own check. A
    // terminating zero fails that check, which stops a truncated character before anything past
    // the end is read.
    length = encoding_expect_utf8_char(reinterpret_cast<const char*>(p));
    if (length == 0) return std::nullopt;
    if (length == 1) return p[0];
    // The shift leaves just the lead's payload bits. For E2 82 AC the length is 3 and the mask
    // 0x0F, so the code grows from 0x2 to 0x82 to 0x20AC.
    std::uint32_t code = p[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if (!is_continuation(p[i])) return std::nullopt;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // These pass the bit tests above: E0 9F BF gives 0x7FF, which fits two bytes, and F4 90 80 80
    // gives 0x110000.
    if (code < smallest_for_length(length) || code > 0x10FFFF || is_surrogate(code)) return std::nullopt;
    return code;
}

// Checks nothing itself; fromWide has already ruled out surrogates and values above U+10FFFF.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

void Encoding::fromOs(std::string&) {}

void Encoding::toOs(std::string&) {}

std::string Encoding::fromOs(const char* text) { return text; }

std::string Encoding::toOs(const char* text) { return text; }

std::optional<std::string> Encoding::fromWide(const wchar_t* text) {
    std::string out;
    for (const wchar_t* p = text; *p; ++p) {
        // wchar_t is signed here: a negative value is far above U+10FFFF.
        auto code = static_cast<std::uint32_t>(*p);
        if (code > 0x10FFFF || is_surrogate(code)) return std::nullopt;
        append_utf8(out, code);
    }
    return out;
}

std::optional<std::wstring> Encoding::toWide(const char* text) {
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        int length = 0;
        std::optional<std::uint32_t> code = decode_strict(p, length);
        if (!code) return std::nullopt;
        out += static_cast<wchar_t>(*code);
        p += length;
    }
    return out;
}

int encoding_expect_utf8_char(const char* p) {
    if (!p) return 0;
    auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) return 1;
    // Continuation bytes cannot start a character, and C0 and C1 could only start overlong
    // two-byte forms.
    if (byte < 0xC2) return 0;
    if (byte < 0xE0) return 2;
    if (byte < 0xF0) return 3;
    if (byte < 0xF5) return 4;
    return 0;
}

std::uint32_t encoding_take_utf8_bytes(const char* p, int count) {
    if (count > 4) count = 4;
    std::uint32_t bytes = 0;
    // Going from last to first leaves p[0] lowest: 41 42 with a count of 2 gives 0x4241. A zero
    // byte does not stop the loop, so all the counted bytes must be readable.
    for (int i = count - 1; i >= 0; --i) bytes = (bytes << 8) | static_cast<unsigned char>(p[i]);
    return bytes;
}

int encoding_decode_utf8_char(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] < 0x80) return p[0];
    if (p[0] < 0xC0) return -1;
    // Each 1 bit after the lead's top two announces one more continuation
    // byte; more than three can never give a valid value.
    int continuations = 1;
    while (continuations < 7 && (p[0] & (0x40 >> continuations))) ++continuations;
    if (continuations > 3) return -1;
    std::uint32_t code = p[0] & (0x3F >> continuations);
    for (int i = 1; i <= continuations; ++i) {
        if (!is_continuation(p[i])) return -1;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // C1 passes the lead test but is caught here, as C1 BF gives 0x7F, below 0x80.
    if (code < smallest_for_length(continuations + 1) || code > 0x10FFFF) return -1;
    return static_cast<int>(code);
}
