/*
 * Cuts a font picture into cells, row by row from the top left, and packs each cell's pixel rows
 * into bytes.
 */
#include "driver_fonts.h"

#include "bytes.h"

static bool ink(std::uint8_t value, int plane) {
    if (plane >= 0 && plane < 4) return ((value >> plane) & 1) != 0;
    return value != 0;
}

void driver_font_glyphs(Bytes* out, const std::uint8_t* pixels, int width, int height, int pitch, int cellWidth,
                        int cellHeight, int plane) {
    if (!out || cellWidth <= 0 || cellHeight <= 0) return;
    // Whole cells only: leftover pixels at the right and bottom are ignored.
    int columns = width / cellWidth, rows = height / cellHeight;
    int made = 0;
    if (pixels && columns > 0 && rows > 0) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c, ++made) {
                const std::uint8_t* glyph = pixels + (std::int64_t)r * cellHeight * pitch + c * cellWidth;
                for (int y = 0; y < cellHeight; ++y) {
                    std::uint8_t bits = 0;
                    // Columns past the eighth are dropped, since a row is one byte; a narrower
                    // cell leaves the low bits 0.
                    for (int x = 0; x < cellWidth && x < 8; ++x)
                        if (ink(glyph[(std::int64_t)y * pitch + x], plane)) bits |= (std::uint8_t)(0x80 >> x);
                    out->pushBack(bits);
                }
            }
    }
    // Adds nothing when the picture already gave 256 glyphs or more.
    for (; made < 256; ++made)
        for (int y = 0; y < cellHeight; ++y) out->pushBack(0);
}
