// Text layout from arbitrary settings, text and custom glyph tables, with
// DejaVu Sans as the font: every placed pixel must land inside the image.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text_quad.h"

namespace {

const std::vector<std::uint8_t>& font_data() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(DEJAVU_SANS, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Reads the settings from the front of the input; zeros once it runs out.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t byte() {
        if (!size) return 0;
        --size;
        return *data++;
    }
    std::int16_t word() { return (std::int16_t)(byte() << 8 | byte()); }
    float real() {
        std::uint32_t bits = (std::uint32_t)word() << 16 | (std::uint16_t)word();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// Sizes are kept small but for a flagged one, which may be anything.
Gui::Font read_font(Reader& in) {
    Gui::Font font;
    std::uint8_t flags = in.byte();
    font.size = flags & 1 ? in.real() : 1 + in.byte() / 4.0f;
    font.alphaPercent = (std::int8_t)in.byte() * 3;
    font.charSpacing = (std::int8_t)in.byte();
    font.lineSpacing = (std::int8_t)in.byte();
    font.wrapWidth = flags & 2 ? in.word() : (std::int8_t)in.byte();
    font.shadowX = (std::int8_t)in.byte() / 16;
    font.shadowY = (std::int8_t)in.byte() / 16;
    font.useAdvance = flags & 4;
    return font;
}

// Up to four entries over one shared pixel block, sorted by code as the
// table must be.
std::vector<Gui::Char> read_chars(Reader& in, const unsigned char* pixels) {
    std::vector<Gui::Char> chars;
    int count = in.byte() % 5;
    std::uint32_t code = 0;
    for (int i = 0; i < count; ++i) {
        code += 1 + in.byte();
        std::uint8_t shape = in.byte();
        chars.push_back(Gui::Char{code, pixels, (std::uint32_t)(shape & 7), (std::uint32_t)(shape >> 3 & 7)});
    }
    return chars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static unsigned char pixels[7 * 7];
    for (unsigned i = 0; i < sizeof pixels; ++i) pixels[i] = (unsigned char)(i * 37);
    Reader in{data, size};
    Gui::Font font = read_font(in);
    std::vector<Gui::Char> chars = read_chars(in, pixels);
    std::string text(reinterpret_cast<const char*>(in.data), in.size);
    TextQuad quad;
    const std::vector<std::uint8_t>& bytes = font_data();
    if (text_quad_layout(bytes.data(), bytes.size(), font, chars.empty() ? nullptr : chars.data(),
                         (unsigned)chars.size(), text.c_str(), quad) &&
        quad.rgba.size() != (std::size_t)quad.width * quad.height * 4)
        __builtin_trap();
    return 0;
}
