#pragma once
// A first look at TrueType data from the disk before stb_truetype reads it:
// stb_truetype follows the offsets a font gives without checking them, so a
// font whose tables point outside its data is refused here.
#include <cstddef>
#include <cstdint>

// The offset of the data's first font when its table directory, the header
// tables the rasteriser reads, its character map, its glyph locations and
// every glyph's content lie inside the data, composite glyphs nest
// boundedly and the font has a height; -1 otherwise.
long truetype_checked_font_offset(const std::uint8_t* data, std::size_t length);
