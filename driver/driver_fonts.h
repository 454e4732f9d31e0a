#pragma once
// Bitmap fonts cut from palette-indexed pictures, in SDL2_gfx's layout: 256
// glyphs of cell-height bytes, one byte per pixel row, bit 7 the leftmost
// pixel.
#include <cstdint>

class Bytes;

// Appends the glyphs of a picture of one byte per pixel (rows `pitch` bytes
// apart) cut into cells of at most 8 x 8, padded with empty glyphs to 256.
// A pixel is ink when its bit numbered `plane` is set, or for a plane of 4
// and above (or below 0) when it is not 0.
void driver_font_glyphs(Bytes* out, const std::uint8_t* pixels, int width, int height, int pitch, int cellWidth,
                        int cellHeight, int plane);
