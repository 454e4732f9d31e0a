// Area texts from a clipboard over an 8 × 8 sprite frame: whatever the text
// claims, a paste writes only inside the frame, reports only cells it
// walked, and pasting its undo text back restores the frame.
#include <cstdint>
#include <string>
#include <vector>

#include "asset_kinds.h"
#include "image.h"
#include "lmp_interpreter.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

std::vector<int> pixels(Image* image) {
    std::vector<int> out;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int value = -1;
            image->get(x, y, value);
            out.push_back(value);
        }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AssetSprite* sprite = [] {
        lmp_init();
        AssetSprite* made = AssetSprite::create();
        made->addFrame(8, 8, 0.5f);
        return made;
    }();
    // The first two bytes place the paste, the rest is the area text.
    if (size < 2) return 0;
    Vec2I pos{(int)(std::int8_t)data[0], (int)(std::int8_t)data[1]};
    std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    int width = 0, height = 0;
    std::vector<int> area;
    if (AssetPaintable::areaData(text, &width, &height, nullptr, &area))
        check(width >= 1 && height >= 1 && (std::int64_t)width * height <= IMAGE_MAX_PIXELS);

    Image* frame = sprite->getFrame(0);
    std::vector<int> before = pixels(frame);
    std::string undo;
    int changes = 0;
    int count = sprite->setArea(0, pos, text, undo, [&](int x, int y, int, int) {
        check(x >= 0 && y >= 0 && x < 8 && y < 8);
        ++changes;
    });
    check(count >= 0 && count <= 64 && changes <= 64);
    if (!undo.empty()) sprite->setArea(0, pos, undo, undo, nullptr);
    check(pixels(frame) == before);
    return 0;
}
