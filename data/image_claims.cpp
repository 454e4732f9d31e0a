// Each reader below follows the header as stb_image reads it, so that the
// pixels counted here are the ones the decoder would go on to read.
#include "image_claims.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The picture's bytes read the way stb reads memory: 0 past the end.
struct Cursor {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;

    bool atEnd() const { return at >= size; }
    std::size_t left() const { return atEnd() ? 0 : size - at; }
    unsigned byte(std::size_t offset) const { return offset < size ? data[offset] : 0; }
    unsigned next() { return atEnd() ? 0 : data[at++]; }
    std::uint32_t le16(std::size_t o) const { return byte(o) | byte(o + 1) << 8; }
    std::uint32_t le32(std::size_t o) const { return le16(o) | le16(o + 2) << 16; }
    std::uint32_t be16(std::size_t o) const { return byte(o) << 8 | byte(o + 1); }
    std::uint32_t be32(std::size_t o) const { return be16(o) << 16 | be16(o + 2); }
    void skip(std::uint64_t n) { at = n < left() ? at + n : size; }
};

// Byte counts from headers: sides of 32 bits times bytes per pixel and
// rows overflow 64 bits.
using Wide = unsigned __int128;

// True when the picture has at least `needed` bytes.
bool reaches(const Cursor& c, Wide needed) { return needed <= c.size; }

bool starts_with(const Cursor& c, const char* text) {
    std::size_t n = std::strlen(text);
    return c.size >= n && std::memcmp(c.data, text, n) == 0;
}

// The pixels begin at the header's offset, in rows padded to four bytes
// but for the last; the height is negative for a picture stored top down.
bool bmp_holds(const Cursor& c) {
    std::uint32_t header = c.le32(14);
    Wide width = 0, height = 0, bits = 0;
    if (header == 12) {
        width = c.le16(18), height = c.le16(20), bits = c.le16(24);
    } else if (header == 40 || header == 56 || header == 108 || header == 124) {
        std::uint32_t compression = c.le32(30);
        if (compression != 0 && compression != 3) return true;  // run-length kinds stb does not read
        width = c.le32(18), bits = c.le16(28);
        height = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(c.le32(22))));
    }
    if (height == 0) return true;
    Wide row = (width * bits + 7) / 8, padded = (row + 3) / 4 * 4;
    return reaches(c, c.le32(10) + (height - 1) * padded + row);
}

// Types 1 to 3 are stored plainly; 9 to 11 run-length encoded, in packets
// of a count byte and at least one pixel that stand for at most 128. The
// pixels follow the 18-byte header, the image's name and, for types 1 and
// 9, the palette.
bool tga_holds(const Cursor& c) {
    unsigned type = c.byte(2) & ~8u;
    if (c.byte(1) > 1 || type < 1 || type > 3) return true;
    Wide start = 18 + c.byte(0), pixels = Wide{c.le16(12)} * c.le16(14), pixelBytes = (c.byte(16) + 7) / 8;
    if (type == 1) start += c.le16(3) + Wide{c.le16(5)} * ((c.byte(7) + 7) / 8);
    if (c.byte(2) & 8) return reaches(c, start + (pixels + 127) / 128 * (1 + pixelBytes));
    return reaches(c, start + pixels * pixelBytes);
}

// Blanks, and comments from '#' to the line's end, before each number.
void pnm_skip_blanks(Cursor& c, unsigned& ch) {
    for (;;) {
        while (!c.atEnd() && ch != 0 && std::strchr(" \t\n\v\f\r", static_cast<int>(ch))) ch = c.next();
        if (c.atEnd() || ch != '#') return;
        while (!c.atEnd() && ch != '\n' && ch != '\r') ch = c.next();
    }
}

// A decimal number, held at 2^32 so that the products below stay exact.
std::uint64_t pnm_number(Cursor& c, unsigned& ch) {
    std::uint64_t value = 0;
    while (!c.atEnd() && ch >= '0' && ch <= '9') {
        value = std::min<std::uint64_t>(value * 10 + (ch - '0'), std::uint64_t{1} << 32);
        ch = c.next();
    }
    return value;
}

// Width, height and largest sample value; the pixels begin one character
// after the last of them.
bool pnm_holds(Cursor c) {
    c.at = 2;
    unsigned ch = c.next();
    pnm_skip_blanks(c, ch);
    std::uint64_t width = pnm_number(c, ch);
    pnm_skip_blanks(c, ch);
    std::uint64_t height = pnm_number(c, ch);
    pnm_skip_blanks(c, ch);
    std::uint64_t largest = pnm_number(c, ch);
    // The decoder reads each number into an int without a bound.
    if (std::max({width, height, largest}) > INT32_MAX) return false;
    if (largest > 65535) return true;
    // Samples of two bytes: stb widens their bytes to the channels asked
    // for as if each were a sample, then reads twice that buffer's length.
    if (largest > 255) return false;
    return reaches(c, c.at + Wide{width} * height * (c.byte(1) == '6' ? 3 : 1));
}

// Three sections of given lengths come before the compression word; the
// decoder reads up to four channels.
bool psd_holds(Cursor c) {
    Wide channels = c.be16(12), height = c.be32(14), width = c.be32(18), depth = c.be16(22);
    if (c.be16(4) != 1 || channels > 16 || (depth != 8 && depth != 16)) return true;
    c.at = 26;
    for (int section = 0; section < 3; ++section) {
        std::uint32_t length = c.be32(c.at);
        c.skip(4);
        c.skip(length);
    }
    if (c.be16(c.at) != 0) return true;
    c.skip(2);
    return reaches(c, c.at + width * height * std::min<Wide>(channels, 4) * (depth / 8));
}

// One line of the header, cut where the decoder cuts its token.
std::string hdr_line(Cursor& c) {
    std::string line;
    while (!c.atEnd()) {
        char ch = static_cast<char>(c.next());
        if (ch == '\n') break;
        line += ch;
    }
    return line.substr(0, 1023);
}

// Each of a scanline's four components is runs (a count above 128, then
// one value) and dumps (a count, then that many values).
bool hdr_component_holds(Cursor& c, long width) {
    for (long i = 0; i < width;) {
        if (c.atEnd()) return false;
        unsigned count = c.next();
        std::size_t stored = count > 128 ? 1 : count;
        if (count > 128) count -= 128;
        if (count > static_cast<unsigned long>(width - i)) return true;  // the decoder refuses it
        if (c.left() < stored) return false;
        c.skip(stored);
        i += count;
    }
    return true;
}

// Four bytes a pixel, either flat or as run-length scanlines; a scanline
// that does not begin 2, 2 turns the rest of the file into flat pixels.
bool hdr_holds(Cursor c) {
    std::string format;
    for (std::string line = hdr_line(c); !line.empty(); line = hdr_line(c))
        if (line == "FORMAT=32-bit_rle_rgbe") format = line;
    std::string sides = hdr_line(c);
    char* end = nullptr;
    if (format.empty() || sides.compare(0, 3, "-Y ") != 0) return true;
    long height = std::strtol(sides.c_str() + 3, &end, 10);
    while (*end == ' ') ++end;
    if (std::strncmp(end, "+X ", 3) != 0) return true;
    long width = std::strtol(end + 3, nullptr, 10);
    if (width <= 0 || height <= 0) return true;
    Wide flat = Wide(width) * height * 4;
    if (width < 8 || width >= 32768) return reaches(c, c.at + flat);
    for (long row = 0; row < height; ++row) {
        if (c.left() < 4) return false;
        std::size_t start = c.at;
        if (c.byte(start) != 2 || c.byte(start + 1) != 2 || (c.byte(start + 2) & 0x80))
            return reaches(c, start + flat);
        if (long(c.byte(start + 2) << 8 | c.byte(start + 3)) != width) return true;
        c.skip(4);
        for (int component = 0; component < 4; ++component)
            if (!hdr_component_holds(c, width)) return false;
    }
    return true;
}

// A Huffman table lists at most 256 codes: stb's decoder takes the counts
// as given and writes past its tables when they add up to more.
bool jpeg_tables_hold(Cursor& c, std::size_t end) {
    while (c.at < end && !c.atEnd()) {
        std::uint64_t codes = 0;
        for (int length = 1; length <= 16; ++length) codes += c.byte(c.at + length);
        if (codes > 256) return false;
        c.skip(17 + codes);
    }
    return true;
}

// The next marker as the decoder finds it: bytes up to a 0xFF are passed
// over, and so are the 0xFF that pad a marker; in a scan's coded bytes a
// 0xFF followed by 0 or a restart marker is data. 0 at the end.
unsigned jpeg_next_marker(Cursor& c, bool inScan) {
    while (!c.atEnd()) {
        if (c.next() != 0xFF) continue;
        unsigned marker = c.next();
        while (marker == 0xFF && !c.atEnd()) marker = c.next();
        if (!inScan || (marker != 0 && (marker < 0xD0 || marker > 0xD7))) return marker;
    }
    return 0;
}

// Where a JPEG's segments begin, past its start marker, or 0 for no JPEG:
// the decoder takes any run of 0xFF before the marker as padding.
std::size_t jpeg_segments_start(const Cursor& c) {
    std::size_t at = 0;
    while (c.byte(at) == 0xFF) ++at;
    return at > 0 && c.byte(at) == 0xD8 ? at + 1 : 0;
}

// Walks the segments the decoder reads, checking each Huffman table.
bool jpeg_holds(Cursor c) {
    c.at = jpeg_segments_start(c);
    bool inScan = false;
    for (unsigned marker = jpeg_next_marker(c, inScan); marker != 0 && marker != 0xD9;
         marker = jpeg_next_marker(c, inScan)) {
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        std::size_t end = c.at + c.be16(c.at);
        c.skip(2);
        if (marker == 0xC4 && !jpeg_tables_hold(c, end)) return false;
        c.at = std::min(end, c.size);
        inScan = marker == 0xDA;
    }
    return true;
}

}  // namespace

bool image_bytes_hold_pixels(const unsigned char* data, std::size_t size) {
    if (!data) return true;
    Cursor c{data, size};
    if (jpeg_segments_start(c)) return jpeg_holds(c);
    if (starts_with(c, "BM")) return bmp_holds(c);
    if (starts_with(c, "8BPS")) return psd_holds(c);
    if (starts_with(c, "P5") || starts_with(c, "P6")) return pnm_holds(c);
    if (starts_with(c, "#?RADIANCE\n") || starts_with(c, "#?RGBE\n")) return hdr_holds(c);
    return tga_holds(c);
}
