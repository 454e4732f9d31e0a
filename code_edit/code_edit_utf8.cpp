/*
 * Cuts byte strings into glyphs and converts these to code points and packed integers. A table
 * built at compile time gives the length each lead byte announces, and that length is then limited
 * to the continuation bytes really present. Only complete, valid sequences are decoded; the rest
 * give U+FFFD but still report the bytes they take up.
 */
#include "code_edit_utf8.h"

#include <array>

namespace {

// Entries left at 0 cannot begin a sequence: the continuation bytes 0x80 to 0xBF, the overlong
// leads 0xC0 and 0xC1, and 0xF5 to 0xFF.
constexpr std::array<unsigned char, 256> makeLengths() {
    std::array<unsigned char, 256> lengths{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80) lengths[b] = 1;
        else if (b >= 0xC2 && b <= 0xDF) lengths[b] = 2;
        else if (b >= 0xE0 && b <= 0xEF) lengths[b] = 3;
        else if (b >= 0xF0 && b <= 0xF4) lengths[b] = 4;
    }
    return lengths;
}
constexpr std::array<unsigned char, 256> leadLengths = makeLengths();

bool isContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// The second byte's range after the lead bytes that narrow it (overlong
// forms, surrogates, code points past U+10FFFF).
bool secondByteFits(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0: return second >= 0xA0;
    case 0xED: return second <= 0x9F;
    case 0xF0: return second >= 0x90;
    case 0xF4: return second <= 0x8F;
    default: return true;
    }
}

}  // namespace

int expectUtf8Char(const char* text) {
    return text ? leadLengths[static_cast<unsigned char>(*text)] : 0;
}

int utf8GlyphLength(const char* text, const char* end) {
    int announced = expectUtf8Char(text);
    if (announced <= 1) return 1;
    int taken = 1;
    while (taken < announced && text + taken < end && isContinuation(static_cast<unsigned char>(text[taken])))
        ++taken;
    return taken;
}

int charFromUtf8(unsigned int* out, const char* text, const char* end) {
    *out = 0;
    if (!text || text == end || *text == 0) return 0;
    const char* limit = end;
    if (!limit) {
        // Four bytes are enough for the longest sequence, so a long string is not scanned to its
        // end.
        limit = text;
        while (*limit && limit - text < 4) ++limit;
    }
    auto lead = static_cast<unsigned char>(*text);
    int length = utf8GlyphLength(text, limit);
    int announced = expectUtf8Char(text);
    if (announced == 1) {
        *out = lead;
        return 1;
    }
    *out = 0xFFFD;
    // The order matters: the second byte is read only once the length shows that it is there.
    if (announced == 0 || length < announced || !secondByteFits(lead, static_cast<unsigned char>(text[1])))
        return length;
    // The mask strips the length bits from the lead byte. E2 82 AC starts with 2, grows to 0x82
    // and ends as 0x20AC.
    static constexpr unsigned int leadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    unsigned int code = lead & leadMask[announced];
    for (int i = 1; i < announced; ++i) code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    *out = code;
    return length;
}

unsigned int packUtf8(const char* text, int length) {
    unsigned int packed = 0;
    // The inner cast keeps a byte of 0x80 or more from being sign-extended over the higher bytes.
    for (int i = 0; i < length && i < 4; ++i) packed |= static_cast<unsigned int>(static_cast<unsigned char>(text[i])) << (8 * i);
    return packed;
}

unsigned int charFromPacked(unsigned int packed) {
    char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((packed >> (8 * i)) & 0xFF);
    unsigned int decoded = 0;
    charFromUtf8(&decoded, bytes, bytes + 4);
    return decoded;
}
