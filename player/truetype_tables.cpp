#include "truetype_tables.h"

#include <cstring>

namespace {

// The lengths below are the furthest byte of each table that stb_truetype
// reads: the head's location format, the hhea's metric count, the maxp's
// glyph count.
constexpr std::uint32_t HEAD_LENGTH = 54;
constexpr std::uint32_t HHEA_LENGTH = 36;
constexpr std::uint32_t MAXP_LENGTH = 6;

struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    bool present = false;
};

struct Tables {
    Table head, hhea, maxp, hmtx, loca, glyf;
};

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t)p[0] << 8 | p[1]; }

std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

// A collection's first font, or 0 for a single font; -1 for anything else.
long first_font_offset(const std::uint8_t* data, std::size_t length) {
    if (length < 16) return -1;
    if (std::memcmp(data, "ttcf", 4) != 0) return 0;
    if (be32(data + 4) != 0x00010000 && be32(data + 4) != 0x00020000) return -1;
    if ((std::int32_t)be32(data + 8) < 1) return -1;
    return be32(data + 12);
}

Table* named_table(Tables& tables, const std::uint8_t* tag) {
    static const char* const names[] = {"head", "hhea", "maxp", "hmtx", "loca", "glyf"};
    Table* slots[] = {&tables.head, &tables.hhea, &tables.maxp, &tables.hmtx, &tables.loca, &tables.glyf};
    for (int i = 0; i < 6; ++i)
        if (std::memcmp(tag, names[i], 4) == 0) return slots[i];
    return nullptr;
}

// Every entry of the directory must lie inside the data; the first entry of
// a tag is the one stb_truetype uses.
bool read_directory(const std::uint8_t* data, std::size_t length, std::size_t start, Tables& tables) {
    if (start > length || length - start < 12) return false;
    std::size_t count = be16(data + start + 4);
    if ((length - start - 12) / 16 < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data + start + 12 + 16 * i;
        std::uint32_t offset = be32(entry + 8), size = be32(entry + 12);
        if (offset > length || size > length - offset) return false;
        Table* table = named_table(tables, entry);
        if (table && !table->present) *table = Table{offset, size, true};
    }
    return true;
}

bool long_enough(const Table& table, std::uint64_t needed) { return !table.present || table.length >= needed; }

// Each glyph's outline offset must fall inside the glyph table, and every
// glyph must have its horizontal metrics.
bool glyphs_inside(const std::uint8_t* data, const Tables& tables) {
    std::uint64_t glyphs = be16(data + tables.maxp.offset + 4);
    std::uint64_t longMetrics = be16(data + tables.hhea.offset + 34);
    std::uint64_t metricsLength = 4 * longMetrics + (glyphs > longMetrics ? 2 * (glyphs - longMetrics) : 0);
    if (!long_enough(tables.hmtx, metricsLength)) return false;
    if (!tables.glyf.present) return true;
    bool wide = be16(data + tables.head.offset + 50) != 0;
    std::uint64_t entry = wide ? 4 : 2;
    if (!tables.loca.present || tables.loca.length < (glyphs + 1) * entry) return false;
    for (std::uint64_t g = 0; g <= glyphs; ++g) {
        const std::uint8_t* at = data + tables.loca.offset + g * entry;
        std::uint64_t offset = wide ? be32(at) : 2 * (std::uint64_t)be16(at);
        if (offset > tables.glyf.length) return false;
    }
    return true;
}

}  // namespace

long truetype_checked_font_offset(const std::uint8_t* data, std::size_t length) {
    if (!data) return -1;
    long start = first_font_offset(data, length);
    Tables tables;
    if (start < 0 || !read_directory(data, length, (std::size_t)start, tables)) return -1;
    if (!tables.head.present || !tables.hhea.present || !tables.maxp.present) return -1;
    if (!long_enough(tables.head, HEAD_LENGTH) || !long_enough(tables.hhea, HHEA_LENGTH) ||
        !long_enough(tables.maxp, MAXP_LENGTH))
        return -1;
    return glyphs_inside(data, tables) ? start : -1;
}
