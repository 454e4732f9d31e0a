#include "truetype_tables.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The lengths below are the furthest byte of each table that stb_truetype
// reads: the head's location format, the hhea's metric count, the maxp's
// glyph count.
constexpr std::uint32_t HEAD_LENGTH = 54;
constexpr std::uint32_t HHEA_LENGTH = 36;
constexpr std::uint32_t MAXP_LENGTH = 6;
// The rasteriser follows composite glyphs by recursion: deeper nesting than
// any real font uses, and every cycle, is refused.
constexpr int COMPOSITE_DEPTH = 8;
constexpr std::uint32_t GLYPH_HEADER = 10;

struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    bool present = false;
};

struct Tables {
    Table cmap, head, hhea, maxp, hmtx, loca, glyf;
};

// The bytes of one table, glyph or subtable.
struct Span {
    const std::uint8_t* at = nullptr;
    std::uint64_t length = 0;
};

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t)p[0] << 8 | p[1]; }

std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

Span span_of(const std::uint8_t* data, const Table& table) { return {data + table.offset, table.length}; }

// A collection's first font, or 0 for a single font; -1 for anything else.
long first_font_offset(const std::uint8_t* data, std::size_t length) {
    if (length < 16) return -1;
    if (std::memcmp(data, "ttcf", 4) != 0) return 0;
    if (be32(data + 4) != 0x00010000 && be32(data + 4) != 0x00020000) return -1;
    if ((std::int32_t)be32(data + 8) < 1) return -1;
    return be32(data + 12);
}

Table* named_table(Tables& tables, const std::uint8_t* tag) {
    static const char* const names[] = {"cmap", "head", "hhea", "maxp", "hmtx", "loca", "glyf"};
    Table* slots[] = {&tables.cmap, &tables.head, &tables.hhea, &tables.maxp,
                      &tables.hmtx, &tables.loca, &tables.glyf};
    for (int i = 0; i < 7; ++i)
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

bool long_enough(const Table& table, std::uint64_t needed) { return table.length >= needed; }

// Glyphs are scaled by the size over the ascent less the descent.
bool has_height(const std::uint8_t* hhea) { return (std::int16_t)be16(hhea + 4) > (std::int16_t)be16(hhea + 6); }

bool glyph_ids_below(const std::uint8_t* words, std::uint64_t count, std::uint32_t glyphs) {
    for (std::uint64_t i = 0; i < count; ++i)
        if (be16(words + 2 * i) >= glyphs) return false;
    return true;
}

bool cmap_format0(Span sub, std::uint32_t glyphs) {
    if (sub.length < 6) return false;
    std::uint64_t end = std::max<std::uint32_t>(be16(sub.at + 2), 6);
    if (end > sub.length) return false;
    for (std::uint64_t i = 6; i < end; ++i)
        if (sub.at[i] >= glyphs) return false;
    return true;
}

bool cmap_format6(Span sub, std::uint32_t glyphs) {
    if (sub.length < 10) return false;
    std::uint64_t count = be16(sub.at + 8);
    return 10 + 2 * count <= sub.length && glyph_ids_below(sub.at + 10, count, glyphs);
}

bool cmap_groups(Span sub, std::uint32_t glyphs, bool ranged) {
    if (sub.length < 16) return false;
    std::uint64_t count = be32(sub.at + 12);
    if (16 + 12 * count > sub.length) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* group = sub.at + 16 + 12 * i;
        std::uint64_t first = be32(group), last = be32(group + 4), glyph = be32(group + 8);
        if (last >= first && glyph + (ranged ? last - first : 0) >= glyphs) return false;
    }
    return true;
}

// stb_truetype's binary search takes its steps from the header's search
// fields, not from the segment count: the furthest segment those steps can
// reach must be a real one.
bool segment_search_inside(const std::uint8_t* header, std::uint64_t segments) {
    std::uint64_t range = be16(header + 8) >> 1, shift = be16(header + 12) >> 1, reach = shift;
    for (std::uint32_t step = 1; step <= 16 && step <= be16(header + 10); ++step) reach += range >> step;
    return reach < segments;
}

// A segment with a range offset reads its glyphs from the words that offset
// points at; they must lie in the subtable and name glyphs of the font.
bool segment_glyphs(Span sub, std::uint64_t segments, std::uint64_t segment, std::uint32_t glyphs) {
    std::uint64_t first = be16(sub.at + 16 + 2 * segments + 2 * segment), last = be16(sub.at + 14 + 2 * segment);
    std::uint64_t rangeAt = 16 + 6 * segments + 2 * segment, offset = be16(sub.at + rangeAt);
    if (last < first) return true;
    std::uint64_t count = last - first + 1;
    if (offset == 0) {
        std::uint64_t glyph = (first + be16(sub.at + 16 + 4 * segments + 2 * segment)) & 0xFFFF;
        return glyph + count - 1 < glyphs;
    }
    if (rangeAt + offset + 2 * count > sub.length) return false;
    return glyph_ids_below(sub.at + rangeAt + offset, count, glyphs);
}

bool cmap_format4(Span sub, std::uint32_t glyphs) {
    if (sub.length < 16) return false;
    std::uint64_t segments = be16(sub.at + 6) >> 1;
    if (16 + 8 * segments > sub.length || !segment_search_inside(sub.at, segments)) return false;
    for (std::uint64_t segment = 0; segment < segments; ++segment)
        if (!segment_glyphs(sub, segments, segment, glyphs)) return false;
    return true;
}

// The subtable stb_truetype picks is the last Unicode one of the directory;
// there must be one, it must be a format stb reads, lie inside the character map and map only
// to glyphs of the font.
bool cmap_inside(Span cmap, std::uint32_t glyphs) {
    if (cmap.length < 4) return false;
    std::uint64_t count = be16(cmap.at + 2), chosen = 0;
    bool found = false;
    if (4 + 8 * count > cmap.length) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* record = cmap.at + 4 + 8 * i;
        std::uint32_t platform = be16(record), encoding = be16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            chosen = be32(record + 4);
            found = true;
        }
    }
    if (!found) return false;
    if (chosen + 2 > cmap.length) return false;
    Span sub{cmap.at + chosen, cmap.length - chosen};
    switch (be16(sub.at)) {
        case 0: return cmap_format0(sub, glyphs);
        case 4: return cmap_format4(sub, glyphs);
        case 6: return cmap_format6(sub, glyphs);
        case 12: return cmap_groups(sub, glyphs, true);
        case 13: return cmap_groups(sub, glyphs, false);
        default: return false;
    }
}

// The flags of a simple glyph's points, read the way the rasteriser reads
// them; false when they run past the glyph.
bool read_flags(Span glyph, std::uint64_t& at, std::uint64_t points, std::vector<std::uint8_t>& flags) {
    while (flags.size() < points) {
        if (at >= glyph.length) return false;
        std::uint8_t flag = glyph.at[at++];
        std::uint64_t repeat = 0;
        if (flag & 8) {
            if (at >= glyph.length) return false;
            repeat = glyph.at[at++];
        }
        for (std::uint64_t i = 0; i <= repeat && flags.size() < points; ++i) flags.push_back(flag);
    }
    return true;
}

std::uint64_t coordinate_bytes(const std::vector<std::uint8_t>& flags) {
    std::uint64_t bytes = 0;
    for (std::uint8_t flag : flags) {
        bytes += flag & 2 ? 1 : flag & 16 ? 0 : 2;
        bytes += flag & 4 ? 1 : flag & 32 ? 0 : 2;
    }
    return bytes;
}

// A contour that starts off the curve is closed through its next point: at
// the glyph's last point there is none, and the rasteriser would read past
// its points.
bool contour_starts_inside(Span glyph, const std::vector<std::uint8_t>& flags) {
    std::uint64_t nextStart = 0, contour = 0;
    for (std::uint64_t i = 0; i < flags.size(); ++i) {
        if (i != nextStart) continue;
        if (!(flags[i] & 1)) {
            if (i + 1 >= flags.size()) return false;
            if (flags[i + 1] & 1) ++i;
        }
        nextStart = 1 + be16(glyph.at + GLYPH_HEADER + 2 * contour++);
    }
    return true;
}

// `flags` is scratch space kept from glyph to glyph.
bool simple_glyph_inside(Span glyph, std::uint64_t contours, std::vector<std::uint8_t>& flags) {
    if (contours == 0) return true;
    std::uint64_t at = GLYPH_HEADER + 2 * contours;
    if (at + 2 > glyph.length) return false;
    std::uint64_t points = be16(glyph.at + at - 2) + 1;
    at += 2 + be16(glyph.at + at);
    flags.clear();
    if (!read_flags(glyph, at, points, flags) || at + coordinate_bytes(flags) > glyph.length) return false;
    return contour_starts_inside(glyph, flags);
}

// The glyphs a composite glyph is made of; false when a component runs past
// the glyph, names no glyph of the font, or is placed by matching points,
// which the rasteriser cannot do.
bool read_components(Span glyph, std::uint32_t glyphs, std::vector<std::uint32_t>& parts) {
    std::uint64_t at = GLYPH_HEADER;
    for (bool more = true; more;) {
        if (at + 4 > glyph.length) return false;
        std::uint32_t flags = be16(glyph.at + at), part = be16(glyph.at + at + 2);
        if (!(flags & 2) || part >= glyphs) return false;
        at += 4 + (flags & 1 ? 4 : 2);
        at += flags & 8 ? 2 : flags & 64 ? 4 : flags & 128 ? 8 : 0;
        if (at > glyph.length) return false;
        parts.push_back(part);
        more = flags & 32;
    }
    return true;
}

struct Glyphs {
    const std::uint8_t* data;
    const Tables& tables;
    std::uint32_t count;
    bool wide;
    // How deep each checked glyph's components nest; -1 before its check.
    std::vector<int> nesting;
    std::vector<std::uint8_t> flags;
};

std::uint64_t glyph_offset(const Glyphs& glyphs, std::uint64_t index) {
    const std::uint8_t* at = glyphs.data + glyphs.tables.loca.offset + index * (glyphs.wide ? 4 : 2);
    return glyphs.wide ? be32(at) : 2 * (std::uint64_t)be16(at);
}

Span glyph_span(const Glyphs& glyphs, std::uint32_t index) {
    std::uint64_t start = glyph_offset(glyphs, index), end = glyph_offset(glyphs, index + 1);
    return {glyphs.data + glyphs.tables.glyf.offset + start, end - start};
}

// The glyph's nesting depth, 0 for a simple or empty glyph; -1 when its
// data or a component's is unsound or the nesting is too deep. `level` is
// how deep the glyph itself is nested.
int glyph_nesting(Glyphs& glyphs, std::uint32_t index, int level) {
    if (level > COMPOSITE_DEPTH) return -1;
    if (glyphs.nesting[index] >= 0) return level + glyphs.nesting[index] > COMPOSITE_DEPTH ? -1 : glyphs.nesting[index];
    Span glyph = glyph_span(glyphs, index);
    if (!glyph.length) return glyphs.nesting[index] = 0;
    if (glyph.length < GLYPH_HEADER) return -1;
    std::int16_t contours = (std::int16_t)be16(glyph.at);
    if (contours >= 0) return simple_glyph_inside(glyph, contours, glyphs.flags) ? glyphs.nesting[index] = 0 : -1;
    std::vector<std::uint32_t> parts;
    if (!read_components(glyph, glyphs.count, parts)) return -1;
    int deepest = 0;
    for (std::uint32_t part : parts) {
        int nesting = glyph_nesting(glyphs, part, level + 1);
        if (nesting < 0) return -1;
        deepest = std::max(deepest, nesting);
    }
    return glyphs.nesting[index] = deepest + 1;
}

// The rasteriser sizes a glyph's bitmap by the box in the glyph's header
// and, when the box's top lands on the bitmap's first row, stops on an edge
// above that row. Only a glyph whose top is at or below the baseline can
// land there: none of its points may lie above its top. The outlines are
// stb_truetype's own, read once the glyph data is known to be sound.
bool tops_hold(const std::uint8_t* data, long start, const Glyphs& glyphs) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, const_cast<std::uint8_t*>(data), (int)start)) return false;
    for (std::uint32_t g = 0; g < glyphs.count; ++g) {
        Span glyph = glyph_span(glyphs, g);
        int top = glyph.length ? (std::int16_t)be16(glyph.at + 8) : 1;
        if (top > 0) continue;
        stbtt_vertex* points = nullptr;
        int count = stbtt_GetGlyphShape(&info, (int)g, &points);
        bool above = false;
        for (int i = 0; i < count; ++i)
            above = above || points[i].y > top || (points[i].type == STBTT_vcurve && points[i].cy > top);
        stbtt_FreeShape(&info, points);
        if (above) return false;
    }
    return true;
}

// Each glyph's outline must lie inside the glyph table and after the one
// before it, every glyph must have its horizontal metrics, and each glyph's
// content must fit in its own bytes and under its top.
bool glyphs_inside(const std::uint8_t* data, long start, const Tables& tables) {
    std::uint32_t count = be16(data + tables.maxp.offset + 4);
    std::uint64_t longMetrics = be16(data + tables.hhea.offset + 34);
    std::uint64_t metricsLength = 4 * longMetrics + (count > longMetrics ? 2 * (count - longMetrics) : 0);
    if (!long_enough(tables.hmtx, metricsLength)) return false;
    Glyphs glyphs{data, tables, count, be16(data + tables.head.offset + 50) != 0, std::vector<int>(count, -1), {}};
    if (tables.loca.length < ((std::uint64_t)count + 1) * (glyphs.wide ? 4 : 2)) return false;
    for (std::uint64_t g = 0, previous = 0; g <= count; ++g) {
        std::uint64_t offset = glyph_offset(glyphs, g);
        if (offset < previous || offset > tables.glyf.length) return false;
        previous = offset;
    }
    for (std::uint32_t g = 0; g < count; ++g)
        if (glyph_nesting(glyphs, g, 0) < 0) return false;
    return tops_hold(data, start, glyphs);
}

}  // namespace

// Only TrueType outlines are read: stb_truetype follows a CFF table's
// offsets without any bound. A font that passes is one stb_truetype opens
// and can scale.
long truetype_checked_font_offset(const std::uint8_t* data, std::size_t length) {
    if (!data) return -1;
    long start = first_font_offset(data, length);
    Tables tables;
    if (start < 0 || !read_directory(data, length, (std::size_t)start, tables)) return -1;
    if (!tables.head.present || !tables.hhea.present || !tables.maxp.present || !tables.cmap.present ||
        !tables.hmtx.present || !tables.loca.present || !tables.glyf.present)
        return -1;
    if (!long_enough(tables.head, HEAD_LENGTH) || !long_enough(tables.hhea, HHEA_LENGTH) ||
        !long_enough(tables.maxp, MAXP_LENGTH))
        return -1;
    if (!has_height(data + tables.hhea.offset)) return -1;
    std::uint32_t glyphs = be16(data + tables.maxp.offset + 4);
    if (!cmap_inside(span_of(data, tables.cmap), glyphs)) return -1;
    return glyphs_inside(data, start, tables) ? start : -1;
}
