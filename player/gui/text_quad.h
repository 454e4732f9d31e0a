#pragma once
// Lays out a UTF-8 text with TrueType data and rasterises it into RGBA
// pixels: word wrap, character and line spacing, a drop shadow and inline
// custom glyphs written "\" + code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui.h"

struct TextQuad {
    int width = 0;
    int height = 0;
    // width × height pixels of red, green, blue and alpha, row by row.
    std::vector<std::uint8_t> rgba;
};

// False when nothing can be drawn: font data that does not parse, a size
// that is not a positive number, an empty text without a wrap width, or an
// image larger than the largest picture allowed. `font.data` is not read;
// the TrueType bytes are given apart.
bool text_quad_layout(const std::uint8_t* fontData, std::size_t fontLength, const Gui::Font& font,
                      const Gui::Char* chars, unsigned charCount, const char* text, TextQuad& out);
