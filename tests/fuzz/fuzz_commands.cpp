// Random sequences of painting, fill, block and plug-in commands, with
// undo and redo through the history, on an 8 × 8 sprite of two frames:
// nothing hangs or crashes, and undoing everything gives back the first
// pixels, byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "asset_kinds.h"
#include "commands_blocks.h"
#include "image.h"
#include "lmp_interpreter.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// Flattens the frames in order, 128 values for two 8 × 8 frames, so one vector comparison covers
// the whole sprite. The -1 stays in place wherever get stores nothing.
std::vector<int> pixels(AssetSprite* sprite) {
    std::vector<int> out;
    for (int frame = 0; frame < sprite->getFrameCount(); ++frame)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                int value = -1;
                sprite->getFrame(frame)->get(x, y, value);
                out.push_back(value);
            }
    return out;
}

// Once the bytes run out, reads give 0 instead of failing, so a command begun near the end still
// gets all its arguments.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    int byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Signed, so positions can fall on either side of the frame: byte 200 becomes -56.
    int small() { return (std::int8_t)byte(); }
    // Text up to a 0 byte or the end.
    std::string text() {
        std::string out;
        while (at_ < size_ && data_[at_]) out += (char)data_[at_++];
        // Steps over the 0 byte. At the end of the input this leaves at_ one past size_, which is
        // why the other methods compare with < and not with equality.
        ++at_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Pen size runs from 0 to just under 16, and the palette index reaches 19 although the starting
// pixels use 0 to 15. The frame argument may be 2, one past the last frame.
void paint(AssetSprite* sprite, Input& in) {
    CommandTypes type = CommandTypes(COMMAND_PENCIL + in.byte() % 6);
    sprite->setPenSize(in.byte() / 16.0f);
    sprite->setSelectedPaletteIndex(in.byte() % 20);
    Command* command = sprite->commands()->enqueue(type, in.byte() % 3);
    command->begin(sprite, in.small(), in.small());
    // Counts down to 0 inclusive, so a byte of 3 gives four updates and there is at least one.
    for (int updates = in.byte() % 4; updates >= 0; --updates) command->update(sprite, in.small(), in.small());
    command->end(sprite);
    command->redo(sprite);
}

// The selected frame and the frame given to enqueue come from separate bytes and may differ.
void fill(AssetSprite* sprite, Input& in) {
    sprite->setSelectedPaletteIndex(in.small());
    sprite->setSelectedFrameIndex(in.byte() % 2);
    Command* command = sprite->commands()->enqueue(COMMAND_FILL, in.byte() % 3);
    // Read before the branch, so the bytes that follow keep their meaning whether or not the range
    // is used.
    int x0 = in.small(), y0 = in.small(), x1 = in.small(), y1 = in.small();
    if (in.byte() & 1) command->range(x0, y0, x1, y1);
    else command->range(-1, -1, -1, -1);
    command->begin(sprite, in.small(), in.small());
    command->redo(sprite);
}

void block(AssetSprite* sprite, Input& in) {
    bool cut = in.byte() & 1;
    Command* command = sprite->commands()->enqueue(cut ? COMMAND_CUT : COMMAND_PASTE, in.byte() % 3);
    int x = in.small(), y = in.small();
    if (cut) command->begin(sprite, x, y, in.small());
    else command->begin(sprite, x, y);
    std::string area = in.text();
    command->begin(sprite, area.c_str(), "");
    command->end(sprite);
    command->redo(sprite);
}

void stamp(AssetSprite* sprite, Input& in) {
    Command* command = sprite->commands()->enqueue(COMMAND_STAMP, in.byte() % 3);
    command->begin(sprite, in.small(), in.small());
    int w = in.small(), h = in.small();
    // Sizes reach 12,700,000 or -12,800,000 a side. Each fits an int, but a product of two such
    // sides does not fit 32 bits.
    command->update(sprite, w * 100000, h * 100000);
    // Supplies 0 to 15 cell values, unrelated to the size claimed above.
    for (int cells = in.byte() % 16; cells > 0; --cells) command->begin(sprite, 0, 0, in.small());
    command->redo(sprite);
}

void plugin(AssetSprite* sprite, Input& in) {
    int frame = in.byte() % 2;
    // The cast holds only because COMMAND_PLUGIN was requested; plot is called through the derived
    // type.
    auto* command = static_cast<CommandPlugin*>(sprite->commands()->enqueue(COMMAND_PLUGIN, frame));
    command->begin(sprite, "fuzz", "");
    Image* image = sprite->getFrame(frame);
    for (int cells = in.byte() % 8; cells > 0; --cells) {
        // Frame and cell stay in range here, unlike in the other helpers, because this code itself
        // dereferences the frame and reads the pixel that plot receives as the old value.
        int x = in.byte() % 8, y = in.byte() % 8, old = 0;
        image->get(x, y, old);
        command->plot(x, y, old, in.byte() % 16);
    }
    command->redo(sprite);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (lmp_init(), true);
    (void)ready;
    AssetSprite* sprite = AssetSprite::create(8, 8);
    for (int frame = 0; frame < 2; ++frame) {
        sprite->addFrame(8, 8, 0.5f);
        // Neighbouring cells differ, and so do the two frames, so a misplaced restore shows up.
        // Cell 9 holds 63 % 16 = 15 in frame 0 and 0 in frame 1.
        for (int i = 0; i < 64; ++i) sprite->getFrame(frame)->set(i % 8, i / 8, (i * 7 + frame) % 16);
    }
    sprite->beginEditing(nullptr);
    // Taken after the setup and before the first command, since this is the state that undoing
    // must return to.
    const std::vector<int> before = pixels(sprite);
    Input in(data, size);
    // The cap of 64 steps bounds the time spent on a long input.
    for (int steps = 0; in.more() && steps < 64; ++steps) {
        switch (in.byte() % 7) {
            case 0: paint(sprite, in); break;
            case 1: fill(sprite, in); break;
            case 2: block(sprite, in); break;
            case 3: stamp(sprite, in); break;
            case 4: plugin(sprite, in); break;
            case 5: sprite->commands()->undo(sprite); break;
            default: sprite->commands()->redo(sprite); break;
        }
    }
    while (sprite->commands()->undoable()) sprite->commands()->undo(sprite);
    // Reached only once nothing is left to undo, whatever mix of undo and redo steps the input
    // made.
    check(pixels(sprite) == before);
    sprite->endEditing();
    Asset::destroy(*sprite);
    return 0;
}
