#include "text_quad.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "encoding.h"
#include "image.h"
#include "truetype_tables.h"

namespace {

constexpr int TAB = 9, LINE_FEED = 10, SPACE = 32, BACKSLASH = 92, UNDERSCORE = 95;
// Coverage bytes all glyphs of one text may take: no more than the largest
// picture could show.
constexpr std::int64_t COVERAGE_BUDGET = IMAGE_MAX_PIXELS;

// One laid-out character: its coverage bytes (none for a line feed) and
// its box relative to the pen on the baseline.
struct Glyph {
    int code = 0;
    std::vector<std::uint8_t> coverage;
    int width = 0, height = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Face {
    stbtt_fontinfo info{};
    float scale = 0;
    bool useAdvance = false;
};

// The font's settings with negative spacings and wrap widths taken as 0.
struct Spacing {
    std::int64_t character = 0, line = 0, wrap = 0;
};

struct Measure {
    std::int64_t penX = 0, lines = 1, widest = 0, coverage = 0;
};

// Where records go in the second pass and how they are coloured.
struct Pen {
    const Gui::Font& font;
    std::int64_t base = 0, lineHeight = 0;
};

struct Decoded {
    int code = 0;
    int length = 0;  // 0 at the end of the text
};

bool size_drawable(float size) { return std::isfinite(size) && size > 0 && size <= IMAGE_MAX_SIDE; }

bool open_face(const std::uint8_t* data, std::size_t length, const Gui::Font& font, Face& face) {
    long offset = truetype_checked_font_offset(data, length);
    if (offset < 0 || !stbtt_InitFont(&face.info, data, (int)offset)) return false;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
    face.scale = font.size / (float)(ascent - descent);
    face.useAdvance = font.useAdvance;
    return true;
}

// A malformed sequence ends at its first byte that does not continue it,
// so a character cut short by the text's end never steps over that end.
Decoded next_char(const char* p) {
    int expected = encoding_expect_utf8_char(p);
    if (expected == 0) return {};
    int code = encoding_decode_utf8_char(p);
    if (code == 0) return {};
    int length = 1;
    while (length < expected && (static_cast<unsigned char>(p[length]) & 0xC0) == 0x80) ++length;
    return {code, length};
}

// Undecodable characters and indices the font does not have take its
// missing glyph.
int glyph_index(const Face& face, int code) {
    if (code < 0) return 0;
    int index = stbtt_FindGlyphIndex(&face.info, code);
    return index < face.info.numGlyphs ? index : 0;
}

// The glyph's box at the face's scale; none when it is larger than a
// picture may be.
std::optional<Glyph> measured(const Face& face, int code, int index) {
    Glyph glyph;
    glyph.code = code;
    stbtt_GetGlyphBitmapBoxSubpixel(&face.info, index, face.scale, face.scale, 0, 0, &glyph.x0, &glyph.y0,
                                    &glyph.x1, &glyph.y1);
    std::int64_t width = (std::int64_t)glyph.x1 - glyph.x0, height = (std::int64_t)glyph.y1 - glyph.y0;
    if (face.useAdvance) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face.info, index, &advance, &bearing);
        width = std::max(width, (std::int64_t)((double)advance * face.scale));
    }
    if (!image_size_allowed(width, std::max<std::int64_t>(height, 0))) return std::nullopt;
    glyph.width = (int)width;
    glyph.height = (int)height;
    return glyph;
}

// Blank glyphs, the space among them, take the box of "_" and are all
// recorded as spaces.
std::optional<Glyph> font_glyph(const Face& face, int code) {
    int index = glyph_index(face, code);
    std::optional<Glyph> glyph = measured(face, code, index);
    if (!glyph || code == LINE_FEED) return glyph;
    if (glyph->width > 0 && glyph->height > 0) {
        glyph->coverage.resize((std::size_t)glyph->width * glyph->height);
        stbtt_MakeGlyphBitmap(&face.info, glyph->coverage.data(), glyph->width, glyph->height, glyph->width,
                              face.scale, face.scale, index);
        return glyph;
    }
    glyph = measured(face, SPACE, glyph_index(face, UNDERSCORE));
    if (glyph && glyph->height > 0) glyph->coverage.assign((std::size_t)glyph->width * glyph->height, 0);
    return glyph;
}

// A custom glyph without rows has no height to stand on, and one larger
// than a picture cannot be drawn: both count as absent from the table.
const Gui::Char* custom_char(const Gui::Char* chars, unsigned count, std::uint32_t code) {
    const Gui::Char* end = chars + count;
    const Gui::Char* found =
        std::lower_bound(chars, end, code, [](const Gui::Char& each, std::uint32_t c) { return each.code < c; });
    if (found == end || found->code != code || found->rows == 0) return nullptr;
    std::int64_t bytes = (std::int64_t)found->width * (found->rows - 1);
    if (!image_size_allowed(found->width, found->rows - 1) || (bytes > 0 && !found->pixels)) return nullptr;
    return found;
}

Glyph custom_glyph(const Gui::Char& entry) {
    Glyph glyph;
    glyph.code = BACKSLASH;
    glyph.width = (int)entry.width;
    glyph.height = (int)entry.rows - 1;
    glyph.coverage.assign(entry.pixels, entry.pixels + (std::size_t)glyph.width * glyph.height);
    glyph.y0 = 2 - (int)entry.rows;
    glyph.x1 = glyph.width;
    glyph.y1 = 1;
    return glyph;
}

// Counts lines glyph by glyph: a glyph that reaches the wrap width starts
// the next line.
void advance(Measure& measure, const Spacing& spacing, std::int64_t width) {
    measure.penX += width;
    measure.widest = std::max(measure.widest, measure.penX);
    if (spacing.wrap > 0 && measure.penX >= spacing.wrap) {
        ++measure.lines;
        measure.penX = width;
        measure.widest = std::max(measure.widest, width);
    }
    measure.penX += spacing.character;
    measure.widest = std::max(measure.widest, measure.penX);
}

// The first pass: every character's record, the line count and the widest
// line. False when the glyphs would need more bytes than any picture.
bool collect(const Face& face, const Spacing& spacing, const Gui::Char* chars, unsigned charCount, const char* text,
             std::vector<Glyph>& glyphs, Measure& measure) {
    const char* p = text;
    for (Decoded c = next_char(p); c.length; c = next_char(p)) {
        p += c.length;
        std::optional<Glyph> glyph;
        Decoded following = c.code == BACKSLASH && chars && charCount ? next_char(p) : Decoded{};
        const Gui::Char* entry = following.length ? custom_char(chars, charCount, (std::uint32_t)following.code) : nullptr;
        if (entry) {
            p += following.length;
            glyph = custom_glyph(*entry);
        } else {
            glyph = font_glyph(face, c.code);
        }
        if (!glyph) return false;
        measure.coverage += (std::int64_t)glyph->coverage.size();
        if (measure.coverage > COVERAGE_BUDGET) return false;
        if (glyph->code == LINE_FEED) {
            ++measure.lines;
            measure.penX = 0;
        } else {
            advance(measure, spacing, glyph->width);
        }
        glyphs.push_back(std::move(*glyph));
    }
    return true;
}

bool size_image(const Measure& measure, const Spacing& spacing, Pen& pen, TextQuad& out) {
    pen.base = (std::int64_t)std::roundf(pen.font.size) + 1;
    pen.lineHeight = pen.base + spacing.line;
    if (pen.lineHeight > IMAGE_MAX_SIDE || measure.lines > IMAGE_MAX_SIDE) return false;
    std::int64_t width = spacing.wrap > 0 ? spacing.wrap : measure.widest;
    std::int64_t height = measure.lines * pen.lineHeight;
    if (width <= 0 || height <= 0 || !image_size_allowed(width, height)) return false;
    out.width = (int)width;
    out.height = (int)height;
    out.rgba.assign((std::size_t)width * height * 4, 0);
    return true;
}

// Pixels outside the image are clipped on every side.
void put(TextQuad& out, std::int64_t column, std::int64_t row, Color4B color, std::uint8_t alpha) {
    if (column < 0 || row < 0 || column >= out.width || row >= out.height) return;
    std::uint8_t* pixel = &out.rgba[((std::size_t)row * out.width + (std::size_t)column) * 4];
    pixel[0] = color.r;
    pixel[1] = color.g;
    pixel[2] = color.b;
    pixel[3] = alpha;
}

std::uint8_t alpha_of(int percent, std::uint8_t coverage) {
    if (percent <= 0) return coverage ? 255 : 0;
    return (std::uint8_t)std::min<std::int64_t>(255, (std::int64_t)percent * coverage / 100);
}

// Each pixel is followed by its shadow, so a later glyph pixel covers the
// shadow an earlier one cast on it.
void draw(const Glyph& glyph, std::int64_t x, std::int64_t y, const Pen& pen, TextQuad& out) {
    const Gui::Font& font = pen.font;
    bool shadow = font.shadowX != 0 || font.shadowY != 0;
    std::int64_t top = y + pen.base + glyph.y0 - 1;
    for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column) {
            std::uint8_t alpha = alpha_of(font.alphaPercent, glyph.coverage[(std::size_t)row * glyph.width + column]);
            if (!alpha) continue;
            put(out, x + column, top + row, font.color, alpha);
            if (shadow) put(out, x + column + font.shadowX, top + row + font.shadowY, font.shadowColor, alpha);
        }
}

bool ends_word(const Glyph& glyph) {
    return glyph.code == SPACE || glyph.code > 255 || glyph.code == TAB || glyph.code == LINE_FEED;
}

// Where the word after the space at `index` would end, the space included.
std::int64_t word_end(const std::vector<Glyph>& glyphs, std::size_t index, std::int64_t x, const Spacing& spacing) {
    std::int64_t end = x + glyphs[index].width + spacing.character;
    for (std::size_t i = index + 1; i < glyphs.size() && !ends_word(glyphs[i]); ++i)
        end += glyphs[i].width + spacing.character;
    return end;
}

// The second pass: the records placed line by line, with whole words moved
// to the next line where the wrap width asks for it. Leading spaces of the
// text and of wrapped lines vanish; spaces after a line feed indent.
void place(const std::vector<Glyph>& glyphs, const Spacing& spacing, const Pen& pen, TextQuad& out) {
    std::int64_t x = 0, y = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& glyph = glyphs[i];
        bool space = glyph.code == SPACE;
        if (spacing.wrap > 0 && x + glyph.width >= spacing.wrap) {
            y += pen.lineHeight;
            if (!space) {
                if (!glyph.coverage.empty()) draw(glyph, 0, y, pen, out);
                x = glyph.width + spacing.character;
                continue;
            }
            x = 0;
        } else if (glyph.code == LINE_FEED || glyph.coverage.empty()) {
            y += pen.lineHeight;
            x = 0;
            continue;
        } else if (space && spacing.wrap > 0 && word_end(glyphs, i, x, spacing) >= spacing.wrap) {
            y += pen.lineHeight;
            x = 0;
            continue;
        }
        if (space && x == 0 && (i == 0 || glyphs[i - 1].code != LINE_FEED)) continue;
        draw(glyph, x, y, pen, out);
        x += glyph.width + spacing.character;
    }
}

}  // namespace

bool text_quad_layout(const std::uint8_t* fontData, std::size_t fontLength, const Gui::Font& font,
                      const Gui::Char* chars, unsigned charCount, const char* text, TextQuad& out) {
    out = TextQuad{};
    Face face;
    if (!size_drawable(font.size) || !open_face(fontData, fontLength, font, face)) return false;
    Spacing spacing{std::max(font.charSpacing, 0), std::max(font.lineSpacing, 0), std::max(font.wrapWidth, 0)};
    std::vector<Glyph> glyphs;
    Measure measure;
    Pen pen{font};
    if (!collect(face, spacing, chars, charCount, text ? text : "", glyphs, measure) ||
        !size_image(measure, spacing, pen, out)) {
        out = TextQuad{};
        return false;
    }
    place(glyphs, spacing, pen, out);
    return true;
}
