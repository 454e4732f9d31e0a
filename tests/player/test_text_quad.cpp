// Text laid out and rasterised with DejaVu Sans: line counts, word wrap,
// alpha, drop shadows, inline custom glyphs, clipping, the fonts that are
// refused, and the driver surface the GUI makes from the pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bytes.h"
#include "canvas_fixture.h"
#include "lib_gui_imgui.h"
#include "text_quad.h"

namespace {

std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::uint8_t>& dejavu() {
    static const std::vector<std::uint8_t> bytes = read_file(DEJAVU_SANS);
    return bytes;
}

Gui::Font font_of(float size) {
    Gui::Font font;
    font.size = size;
    return font;
}

bool lay(const Gui::Font& font, const char* text, TextQuad& out, const Gui::Char* chars = nullptr,
         unsigned count = 0, const std::vector<std::uint8_t>& data = dejavu()) {
    return text_quad_layout(data.data(), data.size(), font, chars, count, text, out);
}

TextQuad laid(const Gui::Font& font, const char* text, const Gui::Char* chars = nullptr, unsigned count = 0) {
    TextQuad out;
    EXPECT_TRUE(lay(font, text, out, chars, count)) << text;
    return out;
}

int base_of(const Gui::Font& font) { return (int)std::lround(font.size) + 1; }

const std::uint8_t* pixel(const TextQuad& quad, int x, int y) { return &quad.rgba[((size_t)y * quad.width + x) * 4]; }

std::uint8_t alpha(const TextQuad& quad, int x, int y) {
    if (x < 0 || y < 0 || x >= quad.width || y >= quad.height) return 0;
    return pixel(quad, x, y)[3];
}

bool any_ink(const TextQuad& quad, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (alpha(quad, x, y)) return true;
    return false;
}

TEST(TextQuad, LineFeedsCountLinesOfBasePlusLineSpacing) {
    struct Case {
        float size;
        int lineSpacing;
        int lineHeight;
    } cases[] = {{16, 0, 17}, {16, 3, 20}, {20.4f, -5, 21}, {9.6f, 0, 11}};
    for (const Case& c : cases) {
        Gui::Font font = font_of(c.size);
        font.lineSpacing = c.lineSpacing;
        TextQuad quad = laid(font, "a\nb");
        SCOPED_TRACE(c.size);
        EXPECT_EQ(quad.height, 2 * c.lineHeight);
        EXPECT_EQ(quad.width, std::max(laid(font, "a").width, laid(font, "b").width));
        EXPECT_TRUE(any_ink(quad, 0, 0, quad.width, c.lineHeight));
        EXPECT_TRUE(any_ink(quad, 0, c.lineHeight, quad.width, 2 * c.lineHeight));
    }
}

TEST(TextQuad, WidthIsTheWidestLineWithCharacterSpacing) {
    Gui::Font font = font_of(16);
    int a = laid(font, "a").width, m = laid(font, "m").width;
    font.charSpacing = 2;
    EXPECT_EQ(laid(font, "aa\nm").width, 2 * (a + 2));
    EXPECT_EQ(laid(font, "a\nmm").width, 2 * (m + 2));
    font.charSpacing = -7;  // counts as 0
    EXPECT_EQ(laid(font, "aam").width, 2 * a + m);
    // With the advance, narrow glyphs take their whole cell.
    font.useAdvance = true;
    EXPECT_GT(laid(font, "iii").width, laid(font_of(16), "iii").width);
    EXPECT_EQ(laid(font, "iii").width % 3, 0);
}

// A word that does not fit after a space starts the next line at its left
// edge, exactly as if a line feed stood in place of the space.
TEST(TextQuad, WrapMovesAWordThatDoesNotFitAndDropsItsSpace) {
    Gui::Font font = font_of(16);
    font.wrapWidth = 40;
    ASSERT_LT(laid(font_of(16), "ab cd").width, 40);
    ASSERT_GT(laid(font_of(16), "ab cdef").width, 40);
    struct Case {
        const char* wrapped;
        const char* broken;
    } cases[] = {{"ab cdef", "ab\ncdef"}, {"ab cdef\ngh", "ab\ncdef\ngh"}, {"  ab", "ab"}};
    for (const Case& c : cases) {
        TextQuad wrapped = laid(font, c.wrapped), broken = laid(font, c.broken);
        SCOPED_TRACE(c.wrapped);
        EXPECT_EQ(wrapped.width, 40);
        ASSERT_EQ(wrapped.height, broken.height);
        EXPECT_EQ(wrapped.rgba, broken.rgba);
    }
    TextQuad fits = laid(font, "ab cd");
    EXPECT_EQ(fits.height, base_of(font));
}

// The pixels of `part` appear in `whole` from row `top` on.
int differing_rows(const TextQuad& whole, int top, const TextQuad& part) {
    int differing = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < whole.width; ++x)
            if (alpha(whole, x, top + y) != alpha(part, x, y)) {
                ++differing;
                break;
            }
    return differing;
}

// A space that itself reaches the wrap width ends the line and is dropped;
// the first pass counted one line more, which stays empty at the bottom.
TEST(TextQuad, ASpaceAtTheWrapWidthStartsTheNextLine) {
    Gui::Font font = font_of(16);
    font.wrapWidth = laid(font_of(16), "ab").width + 1;
    TextQuad wrapped = laid(font, "ab cd");
    int line = base_of(font);
    ASSERT_EQ(wrapped.height, 3 * line);
    EXPECT_EQ(differing_rows(wrapped, 0, laid(font_of(16), "ab")), 0);
    EXPECT_EQ(differing_rows(wrapped, line, laid(font_of(16), "cd")), 0);
    EXPECT_FALSE(any_ink(wrapped, 0, 2 * line, wrapped.width, 3 * line));
}

TEST(TextQuad, SpacesAfterALineFeedIndent) {
    Gui::Font font = font_of(16);
    TextQuad indented = laid(font, "a\n b"), plain = laid(font, "a\nb");
    int line = base_of(font);
    int firstInk = [&] {
        for (int x = 0; x < indented.width; ++x)
            if (any_ink(indented, x, line, x + 1, 2 * line)) return x;
        return -1;
    }();
    EXPECT_GT(firstInk, 4);
    EXPECT_TRUE(any_ink(plain, 0, line, 3, 2 * line));
}

// Percent 100 gives the coverage itself; the others scale it.
TEST(TextQuad, AlphaPercentScalesCoverage) {
    Gui::Font font = font_of(16);
    font.alphaPercent = 100;
    TextQuad coverage = laid(font, "Ag");
    struct Case {
        int percent;
        int (*alpha)(int);
    } cases[] = {
        {0, [](int v) { return v ? 255 : 0; }},
        {-3, [](int v) { return v ? 255 : 0; }},
        {50, [](int v) { return v / 2; }},
        {33, [](int v) { return v * 33 / 100; }},
        {300, [](int v) { return std::min(255, v * 3); }},
    };
    for (const Case& c : cases) {
        font.alphaPercent = c.percent;
        TextQuad quad = laid(font, "Ag");
        ASSERT_EQ(quad.rgba.size(), coverage.rgba.size());
        int wrong = 0, partial = 0;
        for (int y = 0; y < quad.height; ++y)
            for (int x = 0; x < quad.width; ++x) {
                int v = alpha(coverage, x, y);
                if (v > 0 && v < 255) ++partial;
                if (alpha(quad, x, y) != c.alpha(v)) ++wrong;
            }
        EXPECT_GT(partial, 10);
        EXPECT_EQ(wrong, 0) << "percent " << c.percent;
    }
}

TEST(TextQuad, PixelsTakeTheTextColourAndTheirAlpha) {
    Gui::Font font = font_of(16);
    font.color = Color4B{200, 100, 50, 7};
    TextQuad quad = laid(font, "o");
    int inked = 0;
    for (int y = 0; y < quad.height; ++y)
        for (int x = 0; x < quad.width; ++x) {
            const std::uint8_t* p = pixel(quad, x, y);
            if (!p[3]) {
                EXPECT_EQ(p[0] | p[1] | p[2], 0);
                continue;
            }
            ++inked;
            EXPECT_EQ(p[0], 200);
            EXPECT_EQ(p[1], 100);
            EXPECT_EQ(p[2], 50);
        }
    EXPECT_GT(inked, 20);
}

// Each glyph pixel is followed by its shadow: with (1, 1) the glyph's
// next pixels cover the shadows under them, with (-1, -1) the shadow
// covers pixels already drawn; at the image's edges the shadow is cut off.
TEST(TextQuad, ShadowIsDrawnAfterEachPixel) {
    const Color4B white{255, 255, 255, 255}, black{0, 0, 0, 255};
    Gui::Font font = font_of(16);
    font.color = white;
    font.alphaPercent = 100;
    TextQuad plain = laid(font, "A");
    for (int offset : {1, -1}) {
        font.shadowX = font.shadowY = offset;
        font.shadowColor = black;
        TextQuad shadowed = laid(font, "A");
        ASSERT_EQ(shadowed.rgba.size(), plain.rgba.size());
        int shadows = 0, wrong = 0;
        for (int y = 0; y < plain.height; ++y)
            for (int x = 0; x < plain.width; ++x) {
                std::uint8_t own = alpha(plain, x, y), caster = alpha(plain, x - offset, y - offset);
                bool shadow = offset > 0 ? !own && caster : caster;
                Color4B colour = shadow ? black : white;
                std::uint8_t expected = shadow ? caster : own;
                const std::uint8_t* p = pixel(shadowed, x, y);
                if (shadow) ++shadows;
                if (p[3] != expected || (expected && (p[0] != colour.r || p[1] != colour.g || p[2] != colour.b)))
                    ++wrong;
            }
        EXPECT_GT(shadows, 10);
        EXPECT_EQ(wrong, 0) << "offset " << offset;
    }
}

// A 3 x 2 glyph (its last row is not drawn) behind "\x"; "\z" has no rows.
const unsigned char CUSTOM_PIXELS[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
const Gui::Char CUSTOM[] = {{'x', CUSTOM_PIXELS, 3, 3}, {'z', CUSTOM_PIXELS, 3, 0}};

TEST(TextQuad, BackslashAndACodeInTheTableInsertsTheCustomGlyph) {
    Gui::Font font = font_of(16);
    font.alphaPercent = 100;
    font.charSpacing = 1;
    int a = laid(font_of(16), "a").width, b = laid(font_of(16), "b").width;
    TextQuad quad = laid(font, "a\\xb", CUSTOM, 2);
    ASSERT_EQ(quad.width, a + 1 + 3 + 1 + b + 1);
    int base = base_of(font);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            int expected = row < 2 ? CUSTOM_PIXELS[row * 3 + column] : 0;
            EXPECT_EQ(alpha(quad, a + 1 + column, base - 2 + row), expected) << row << "," << column;
        }
    EXPECT_FALSE(any_ink(quad, a + 1, 0, a + 4, base - 2));
}

// Without a usable entry the backslash is an ordinary character, and what
// follows it is read next.
TEST(TextQuad, BackslashWithoutAUsableEntryIsDrawnItself) {
    Gui::Font font = font_of(16);
    for (const char* text : {"a\\yb", "a\\zb", "a\\", "a\\\\"}) {
        TextQuad none = laid(font, text);
        SCOPED_TRACE(text);
        EXPECT_EQ(laid(font, text, CUSTOM, 2).rgba, none.rgba);
        EXPECT_EQ(laid(font, text, CUSTOM, 0).rgba, none.rgba);
    }
    // The first "\" finds no entry "\", so the second one starts "\x".
    EXPECT_EQ(laid(font, "\\\\xb", CUSTOM, 2).width, laid(font, "\\b").width + 3);
}

// A glyph wider than the wrap width is drawn at the line's start and cut at
// the right edge, leaving the row below untouched.
TEST(TextQuad, PixelsPastTheRightEdgeAreClipped) {
    Gui::Font font = font_of(16);
    TextQuad whole = laid(font, "W");
    int line = base_of(font);
    ASSERT_GT(whole.width, 10);
    font.wrapWidth = 5;
    TextQuad cut = laid(font, "W");
    ASSERT_EQ(cut.width, 5);
    ASSERT_EQ(cut.height, 2 * line);
    EXPECT_FALSE(any_ink(cut, 0, 0, 5, line));
    for (int y = 0; y < line; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(alpha(cut, x, line + y), alpha(whole, x, y)) << x << "," << y;
}

TEST(TextQuad, EmptyTextNeedsAWrapWidth) {
    Gui::Font font = font_of(16);
    TextQuad quad;
    EXPECT_FALSE(lay(font, "", quad));
    EXPECT_FALSE(lay(font, nullptr, quad));
    font.wrapWidth = 30;
    ASSERT_TRUE(lay(font, "", quad));
    EXPECT_EQ(quad.width, 30);
    EXPECT_EQ(quad.height, base_of(font));
    EXPECT_EQ(quad.rgba, std::vector<std::uint8_t>(30 * base_of(font) * 4, 0));
}

// The text ends at a zero character or a byte that cannot begin one; a
// sequence cut short takes the missing glyph and never steps past the end.
TEST(TextQuad, MalformedUtf8TakesTheMissingGlyph) {
    Gui::Font font = font_of(16);
    int a = laid(font, "a").width;
    EXPECT_EQ(laid(font, "a\xff" "bcd").width, a);
    EXPECT_EQ(laid(font, "a\x80").width, a);
    TextQuad cut = laid(font, "a\xc3"), missing = laid(font, "a\xc3" "a");
    EXPECT_GT(cut.width, a);
    EXPECT_EQ(missing.width, cut.width + a);
}

TEST(TextQuad, RefusesWhatCannotBeDrawn) {
    struct Case {
        const char* name;
        float size;
        int wrap;
        int lineSpacing;
        int charSpacing;
    } cases[] = {
        {"NaN size", NAN, 0, 0, 0},
        {"negative size", -16, 0, 0, 0},
        {"zero size", 0, 0, 0, 0},
        {"infinite size", INFINITY, 0, 0, 0},
        {"size past the largest picture", 1e9f, 0, 0, 0},
        {"wrap past the largest picture", 16, 40000, 0, 0},
        {"line spacing past the largest picture", 16, 0, INT_MAX, 0},
        {"character spacing past the largest picture", 16, 0, 0, INT_MAX},
    };
    for (const Case& c : cases) {
        Gui::Font font = font_of(c.size);
        font.wrapWidth = c.wrap;
        font.lineSpacing = c.lineSpacing;
        font.charSpacing = c.charSpacing;
        TextQuad quad;
        EXPECT_FALSE(lay(font, "ab", quad)) << c.name;
        EXPECT_TRUE(quad.rgba.empty());
    }
}

std::uint32_t be32(const std::vector<std::uint8_t>& bytes, size_t at) {
    return (std::uint32_t)bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

void put_be32(std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = (std::uint8_t)(value >> (24 - 8 * i));
}

// The directory entry of a table in the fixture.
size_t entry_of(const std::vector<std::uint8_t>& bytes, const char* tag) {
    int count = bytes[4] << 8 | bytes[5];
    for (int i = 0; i < count; ++i)
        if (std::memcmp(&bytes[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    ADD_FAILURE() << "no " << tag;
    return 0;
}

// A copy of DejaVu Sans damaged one way.
struct SpoiledFont {
    const char* name;
    void (*spoil)(std::vector<std::uint8_t>&);
};

// Each damaged copy is refused: nothing is laid out with it.
template <std::size_t N>
void expect_refused(const SpoiledFont (&cases)[N]) {
    Gui::Font font = font_of(16);
    for (const SpoiledFont& c : cases) {
        std::vector<std::uint8_t> bytes = dejavu();
        c.spoil(bytes);
        TextQuad quad;
        EXPECT_FALSE(lay(font, "ab", quad, nullptr, 0, bytes)) << c.name;
    }
}

// Fonts come from the disk: tables that point outside the data, glyph
// locations past the glyph table, and a font without a height are refused
// before the rasteriser follows them.
TEST(TextQuad, RefusesFontsWhoseTablesPointOutside) {
    using Bytes = std::vector<std::uint8_t>;
    const SpoiledFont cases[] = {
        {"no data", [](Bytes& b) { b.clear(); }},
        {"not a font", [](Bytes& b) { std::fill(b.begin(), b.end(), 'x'); }},
        {"cut short", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"directory cut short", [](Bytes& b) { b.resize(40); }},
        {"table past the end", [](Bytes& b) { put_be32(b, entry_of(b, "cmap") + 8, (std::uint32_t)b.size() - 4); }},
        {"table longer than the data", [](Bytes& b) { put_be32(b, entry_of(b, "glyf") + 12, 0xFFFFFFF0u); }},
        {"glyph location past its table",
         [](Bytes& b) {
             size_t loca = be32(b, entry_of(b, "loca") + 8);
             bool wide = (b[be32(b, entry_of(b, "head") + 8) + 50] << 8 | b[be32(b, entry_of(b, "head") + 8) + 51]);
             put_be32(b, loca + (wide ? 4 : 2) * 36, 0x7FFFFFF0u);
         }},
        {"metrics shorter than the glyphs", [](Bytes& b) { put_be32(b, entry_of(b, "hmtx") + 12, 8); }},
        {"no height",
         [](Bytes& b) {
             size_t hhea = be32(b, entry_of(b, "hhea") + 8);
             b[hhea + 4] = b[hhea + 6] = 0;
             b[hhea + 5] = b[hhea + 7] = 0;
         }},
    };
    expect_refused(cases);
}

std::uint32_t be16(const std::vector<std::uint8_t>& bytes, size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

void put_be16(std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t value) {
    bytes[at] = (std::uint8_t)(value >> 8);
    bytes[at + 1] = (std::uint8_t)value;
}

size_t table_at(const std::vector<std::uint8_t>& bytes, const char* tag) { return be32(bytes, entry_of(bytes, tag) + 8); }

std::uint32_t glyph_count(const std::vector<std::uint8_t>& bytes) { return be16(bytes, table_at(bytes, "maxp") + 4); }

// DejaVu Sans keeps four-byte glyph locations.
size_t glyph_at(const std::vector<std::uint8_t>& bytes, std::uint32_t glyph) {
    return table_at(bytes, "glyf") + be32(bytes, table_at(bytes, "loca") + 4 * glyph);
}

// The first glyphs with an outline of their own (contours >= 1) or made of
// components (contours < 0), in glyph order.
std::vector<std::uint32_t> glyphs_where(const std::vector<std::uint8_t>& bytes, bool composite, size_t wanted) {
    std::vector<std::uint32_t> found;
    for (std::uint32_t g = 0; g < glyph_count(bytes) && found.size() < wanted; ++g) {
        if (glyph_at(bytes, g) == glyph_at(bytes, g + 1)) continue;
        std::int16_t contours = (std::int16_t)be16(bytes, glyph_at(bytes, g));
        if (composite ? contours < 0 : contours > 0) found.push_back(g);
    }
    EXPECT_EQ(found.size(), wanted);
    return found;
}

// Points every Unicode record of the character map at the subtable of this
// format, so the rasteriser reads that one.
size_t use_subtable(std::vector<std::uint8_t>& bytes, std::uint32_t format) {
    size_t cmap = table_at(bytes, "cmap"), chosen = 0;
    int count = (int)be16(bytes, cmap + 2);
    for (int i = 0; i < count; ++i) {
        std::uint32_t offset = be32(bytes, cmap + 4 + 8 * i + 4);
        if (be16(bytes, cmap + offset) == format) chosen = offset;
    }
    EXPECT_NE(chosen, 0u) << "no format " << format;
    for (int i = 0; i < count; ++i) put_be32(bytes, cmap + 4 + 8 * i + 4, (std::uint32_t)chosen);
    return cmap + chosen;
}

// Makes each composite glyph's first component the next one of the list.
void chain_composites(std::vector<std::uint8_t>& bytes, const std::vector<std::uint32_t>& composites) {
    for (size_t i = 0; i + 1 < composites.size(); ++i)
        put_be16(bytes, glyph_at(bytes, composites[i]) + 12, composites[i + 1]);
}

// The character map and the glyphs are read without bounds by the
// rasteriser: counts, offsets and components that lead outside the font
// are refused, as are composites it would follow without end.
TEST(TextQuad, RefusesFontsWhoseCharacterMapOrGlyphsLeadOutside) {
    using Bytes = std::vector<std::uint8_t>;
    const SpoiledFont cases[] = {
        {"group count past the data", [](Bytes& b) { put_be32(b, use_subtable(b, 12) + 12, 0x10000000u); }},
        {"group naming a glyph past the font", [](Bytes& b) { put_be32(b, use_subtable(b, 12) + 16 + 8, 0xFFFF00u); }},
        {"segment count past the table", [](Bytes& b) { put_be16(b, use_subtable(b, 4) + 6, 0xFFFE); }},
        {"segment search past the segments", [](Bytes& b) { put_be16(b, use_subtable(b, 4) + 12, 0xFFFE); }},
        {"segment glyph array past the table",
         [](Bytes& b) {
             size_t sub = use_subtable(b, 4);
             size_t segments = be16(b, sub + 6) / 2;
             put_be16(b, sub + 16 + 6 * segments, 0xFFF0);
         }},
        {"byte map longer than the table",
         [](Bytes& b) {
             size_t sub = use_subtable(b, 6);
             put_be16(b, sub, 0);
             put_be16(b, sub + 2, 0xFFFF);
         }},
        {"trimmed map count past the table", [](Bytes& b) { put_be16(b, use_subtable(b, 6) + 8, 0xFFFF); }},
        {"map format the rasteriser cannot read", [](Bytes& b) { put_be16(b, use_subtable(b, 4), 2); }},
        {"glyph shorter than its header",
         [](Bytes& b) {
             std::uint32_t last = glyph_count(b) - 1;
             size_t loca = table_at(b, "loca");
             put_be32(b, loca + 4 * (last + 1), be32(b, loca + 4 * last) + 4);
         }},
        {"glyph locations out of order",
         [](Bytes& b) { put_be32(b, table_at(b, "loca") + 4 * 40, be32(b, table_at(b, "loca") + 4 * 42)); }},
        {"contour count past the glyph", [](Bytes& b) { put_be16(b, glyph_at(b, glyphs_where(b, false, 1)[0]), 0x7FFF); }},
        {"point count past the glyph",
         [](Bytes& b) {
             size_t glyph = glyph_at(b, glyphs_where(b, false, 1)[0]);
             put_be16(b, glyph + 10 + 2 * be16(b, glyph) - 2, 0xFFFE);
         }},
        {"instructions past the glyph",
         [](Bytes& b) {
             size_t glyph = glyph_at(b, glyphs_where(b, false, 1)[0]);
             put_be16(b, glyph + 10 + 2 * be16(b, glyph), 0xFFFF);
         }},
        {"points above a top on the baseline",
         [](Bytes& b) { put_be16(b, glyph_at(b, glyphs_where(b, false, 1)[0]) + 8, 0); }},
        {"contour starting off the curve at the last point",
         [](Bytes& b) {
             // Two contours of one point each, both at the origin; the second
             // is off the curve.
             const std::uint8_t outline[] = {0, 0, 0, 1, 0, 0, 0x31, 0x30};
             size_t glyph = glyph_at(b, glyphs_where(b, false, 1)[0]);
             put_be16(b, glyph, 2);
             std::copy(std::begin(outline), std::end(outline), b.begin() + (long)glyph + 10);
         }},
        {"composite naming itself",
         [](Bytes& b) {
             std::uint32_t composite = glyphs_where(b, true, 1)[0];
             put_be16(b, glyph_at(b, composite) + 12, composite);
         }},
        {"composites naming each other",
         [](Bytes& b) {
             std::vector<std::uint32_t> pair = glyphs_where(b, true, 2);
             chain_composites(b, {pair[0], pair[1], pair[0]});
         }},
        {"composite naming a glyph past the font",
         [](Bytes& b) { put_be16(b, glyph_at(b, glyphs_where(b, true, 1)[0]) + 12, glyph_count(b)); }},
        {"composites nested nine deep", [](Bytes& b) { chain_composites(b, glyphs_where(b, true, 9)); }},
        {"component placed by matching points",
         [](Bytes& b) {
             size_t flags = glyph_at(b, glyphs_where(b, true, 1)[0]) + 10;
             put_be16(b, flags, be16(b, flags) & ~2u);
         }},
        {"no glyph table", [](Bytes& b) { std::memcpy(&b[entry_of(b, "glyf")], "CFF ", 4); }},
    };
    expect_refused(cases);
}

// Each subtable format alone still maps the text, and composites nested to
// the limit are still drawn.
TEST(TextQuad, SoundMapsAndNestingStillLayOut) {
    Gui::Font font = font_of(16);
    TextQuad expected = laid(font, "ab");
    for (std::uint32_t format : {4u, 12u}) {
        std::vector<std::uint8_t> bytes = dejavu();
        use_subtable(bytes, format);
        TextQuad quad;
        ASSERT_TRUE(lay(font, "ab", quad, nullptr, 0, bytes)) << format;
        EXPECT_EQ(quad.rgba, expected.rgba) << format;
    }
    std::vector<std::uint8_t> nested = dejavu();
    chain_composites(nested, glyphs_where(nested, true, 8));
    TextQuad quad;
    EXPECT_TRUE(lay(font, "ab", quad, nullptr, 0, nested));
}

// The fuzzer's seeds are DejaVu Sans cut to a few characters, one with each
// map format: their glyphs, the composite "é" among them, draw as the whole
// font draws them.
TEST(TextQuad, AFontCutToAFewGlyphsDrawsThemAsTheWholeFont) {
    Gui::Font font = font_of(16);
    const char* text = "Ag \xc3\xa9\n1_\xe2\x82\xac";
    TextQuad whole = laid(font, text);
    for (const char* seed : {"ag_e_format4.ttf", "ag_e_format12.ttf"}) {
        std::vector<std::uint8_t> bytes = read_file((std::string(FONT_SEEDS) + "/" + seed).c_str());
        ASSERT_LT(bytes.size(), 4096u) << seed;
        TextQuad cut;
        ASSERT_TRUE(lay(font, text, cut, nullptr, 0, bytes)) << seed;
        EXPECT_EQ(cut.width, whole.width) << seed;
        EXPECT_EQ(cut.rgba, whole.rgba) << seed;
    }
}

TEST(TextQuad, MatchesTheReviewedPicture) {
    Gui::Font font = font_of(16);
    font.color = Color4B{255, 210, 40, 255};
    font.shadowX = font.shadowY = 1;
    font.shadowColor = Color4B{60, 30, 0, 255};
    font.charSpacing = 1;
    font.wrapWidth = 72;
    TextQuad quad = laid(font, "Coin Grove\n \xc3\xa9t\xc3\xa9 ok");
    expect_reference_picture(TEXT_QUAD_REFERENCES, "coin_grove", quad.rgba, quad.width, quad.height);
}

// The GUI shell hands the laid-out pixels to the driver; without font data
// in the font or a "fonts" folder nothing is made.
struct GuiTextQuad : ::testing::Test {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    Gui* gui = nullptr;
    std::filesystem::path folder, previous;

    void SetUp() override {
        ASSERT_TRUE(driver.openHeadless());
        gui = gui_imgui_create(&driver);
        ASSERT_NE(gui, nullptr);
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() / ("text_quad_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        // close() releases the font data, and this GUI is never opened.
        if (gui && gui->fontData()) bytes_destroy(gui->fontData());
        if (gui) destroy_gui(gui);
        driver.closeHeadless();
    }
};

TEST_F(GuiTextQuad, MakesASurfaceOfTheLaidOutSize) {
    Gui::Font font = font_of(16);
    font.lineSpacing = 2;
    DriverSurface surface;
    EXPECT_FALSE(gui->generateTextQuad(&driver, &surface, &font, nullptr, 0, "a\nb"));
    EXPECT_FALSE(gui->generateTextQuad(&driver, &surface, nullptr, nullptr, 0, "a\nb"));

    std::filesystem::create_directories("fonts");
    std::filesystem::copy_file(DEJAVU_SANS, "fonts/font.ttf");
    TextQuad expected = laid(font, "a\nbc");
    ASSERT_TRUE(gui->generateTextQuad(&driver, &surface, &font, nullptr, 0, "a\nbc"));
    EXPECT_EQ(surface.width, expected.width);
    EXPECT_EQ(surface.height, expected.height);
    EXPECT_EQ(surface.height, 2 * (17 + 2));
    driver.destroySurface(surface);
}

// A folder in the font file's place has no data to lay out with.
TEST_F(GuiTextQuad, AFolderNamedLikeTheFontIsNoFont) {
    std::filesystem::create_directories("fonts/font.ttf");
    Gui::Font font = font_of(16);
    DriverSurface surface;
    EXPECT_FALSE(gui->generateTextQuad(&driver, &surface, &font, nullptr, 0, "a"));
    EXPECT_EQ(gui->fontData(), nullptr);
}

TEST_F(GuiTextQuad, TheFontsOwnDataComesFirst) {
    Gui::Font font = font_of(16);
    Bytes* data = bytes_create();
    data->pushBack(reinterpret_cast<const char*>(dejavu().data()), dejavu().size());
    font.data = data;
    font.wrapWidth = 50;
    DriverSurface surface;
    ASSERT_TRUE(gui->generateTextQuad(&driver, &surface, &font, nullptr, 0, ""));
    EXPECT_EQ(surface.width, 50);
    EXPECT_EQ(surface.height, 17);
    driver.destroySurface(surface);
    bytes_destroy(data);
}

}  // namespace
