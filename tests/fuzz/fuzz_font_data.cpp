// The fuzzed bytes are a font from a disk's "fonts" folder: laid out with a
// short fixed text, once by the glyph boxes and once by the advances, it is
// either refused or drawn inside its image.
#include <cstdint>

#include "text_quad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool useAdvance : {false, true}) {
        Gui::Font font;
        font.size = 12;
        font.useAdvance = useAdvance;
        TextQuad quad;
        if (text_quad_layout(data, size, font, nullptr, 0, "Ag \xc3\xa9\n1_\xe2\x82\xac", quad) &&
            quad.rgba.size() != (std::size_t)quad.width * quad.height * 4)
            __builtin_trap();
    }
    return 0;
}
