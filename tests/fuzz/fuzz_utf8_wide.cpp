// Arbitrary bytes through the UTF-8 to wide conversion. A text converts
// exactly when the single-character routines accept every character of it,
// and whatever converts comes back byte for byte. The same bytes, read as
// wide characters, check the other direction.
#include <cstdint>
#include <cstring>
#include <string>

#include "encoding.h"

namespace {

bool is_surrogate(int code) { return code >= 0xD800 && code <= 0xDFFF; }

// What the single-character routines say about the whole text.
bool characters_all_well_formed(const char* text) {
    for (const char* p = text; *p;) {
        int length = encoding_expect_utf8_char(p);
        int code = encoding_decode_utf8_char(p);
        if (length == 0 || code < 0 || is_surrogate(code)) return false;
        p += length;
    }
    return true;
}

void check_utf8(const std::string& text) {
    std::optional<std::wstring> wide = Encoding::toWide(text.c_str());
    if (wide.has_value() != characters_all_well_formed(text.c_str())) __builtin_trap();
    if (!wide) return;
    std::optional<std::string> back = Encoding::fromWide(wide->c_str());
    if (!back || *back != text) __builtin_trap();
}

void check_wide(const std::uint8_t* data, std::size_t size) {
    std::wstring wide;
    bool valid = true;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        std::uint32_t code;
        std::memcpy(&code, data + i, 4);
        if (code == 0) break;
        valid = valid && code <= 0x10FFFF && !is_surrogate(static_cast<int>(code));
        wide += static_cast<wchar_t>(code);
    }
    std::optional<std::string> utf8 = Encoding::fromWide(wide.c_str());
    if (utf8.has_value() != valid) __builtin_trap();
    if (utf8 && Encoding::toWide(utf8->c_str()) != wide) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    check_utf8(text.substr(0, text.find('\0')));
    check_wide(data, size);
    return 0;
}
