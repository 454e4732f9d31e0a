// The selection, stamp, cut, paste and plug-in commands on small sprites.
#include <climits>
#include <string>
#include <vector>

#include "asset_paintable.h"
#include "command_fixture.h"
#include "commands_blocks.h"

namespace {

// A command is enqueued on a sprite, fed through the overloaded begin and update calls, applied
// with redo and reverted with undo. Pictures are written and compared as text, one hexadecimal
// digit per pixel with a space between rows. The number of undo records shows how many pixels a
// command really touched, which matters where a block hangs over the edge or claims more cells
// than it has.
class Blocks : public CommandTest {
protected:
    // The cast is unchecked, so pass only commands that derive from CommandPaint.
    static std::size_t records(Command* command) {
        return static_cast<CommandPaint*>(command)->undoRecords().size();
    }
};

TEST_F(Blocks, SelectionReportsItsRectangleAndArea) {
    AssetHandle<AssetSprite> s(sprite(8, 8, 2));
    Command* select = enqueue(s.get(), COMMAND_SELECT, 1);
    EXPECT_TRUE(select->selectable());
    select->begin(s.get(), 5, 4);
    // The drag runs left and down, from (5, 4) to (2, 7). get() sorts each axis separately and
    // returns (2, 4) and (5, 7).
    select->update(s.get(), 2, 7);
    Vec2I a, b;
    select->get(a, b);
    EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(2, 4));
    EXPECT_EQ(std::make_pair(b.x, b.y), std::make_pair(5, 7));
    const char* text = nullptr;
    const char* untouched = "keep";
    // The area text is empty until end() fills it, and the second argument is left as it was.
    select->get(text, untouched);
    EXPECT_STREQ(text, "");
    select->end(s.get());
    select->get(text, untouched);
    int w = 0, h = 0;
    EXPECT_TRUE(AssetPaintable::areaData(text, &w, &h, nullptr, nullptr));
    // Both corners count, so the width is 5 - 2 + 1 = 4.
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    EXPECT_STREQ(untouched, "keep");
    // Frame 0 is selected to tell the two apart: undo leaves the selection alone, while redo
    // returns to the command's frame 1.
    s->setSelectedFrameIndex(0);
    EXPECT_EQ(select->undo(s.get()), -1);
    EXPECT_EQ(s->getSelectedFrameIndex(), 0);
    EXPECT_EQ(select->redo(s.get()), -1);
    EXPECT_EQ(s->getSelectedFrameIndex(), 1);
}

TEST_F(Blocks, StampWritesOnlyWhatMeetsThePicture) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    Image* frame = s->getFrame(0);
    setRows(frame, "5555 5555 5555 5555");
    Command* stamp = enqueue(s.get(), COMMAND_STAMP);
    stamp->begin(s.get(), -1, 0);
    stamp->update(s.get(), 2, 2);
    // The values fill the 2 by 2 block row by row, as 1 2 over 3 4. With the block at x = -1 its
    // left column misses the picture, so only 2 and 4 are written.
    for (int value : {1, 2, 3, 4}) stamp->begin(s.get(), 0, 0, value);
    stamp->redo(s.get());
    EXPECT_EQ(rows(frame), "2555 4555 5555 5555");
    EXPECT_EQ(records(stamp), 2u);
    stamp->undo(s.get());
    EXPECT_EQ(rows(frame), "5555 5555 5555 5555");
    stamp->redo(s.get());
    EXPECT_EQ(rows(frame), "2555 4555 5555 5555");
    // Another redo must not add to the records of the first.
    EXPECT_EQ(records(stamp), 2u);
}

// A block's claimed size is outside input: a huge one with a short cell
// list ends at once and writes only the cells it holds.
TEST_F(Blocks, HugeBlocksWithShortCellListsEnd) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    Command* stamp = enqueue(s.get(), COMMAND_STAMP);
    stamp->begin(s.get(), 1, 1);
    // The claimed cell count, 2000000000 squared, does not fit in an int, so the work has to be
    // bounded by the cells present.
    stamp->update(s.get(), 2000000000, 2000000000);
    for (int value : {7, 8}) stamp->begin(s.get(), 0, 0, value);
    stamp->redo(s.get());
    EXPECT_EQ(rows(s->getFrame(0)), "0000 0780 0000 0000");
    EXPECT_EQ(records(stamp), 2u);

    Command* paste = enqueue(s.get(), COMMAND_PASTE);
    // The area claims 16 cells and holds three, which land at the start of row 2.
    paste->begin(s.get(), R"({"width":4,"height":4,"type":"sprite","area":[1,2,3]})", "");
    paste->begin(s.get(), 0, 2);
    paste->redo(s.get());
    EXPECT_EQ(rows(s->getFrame(0)), "0000 0780 1230 0000");
    EXPECT_EQ(records(paste), 3u);

    // The paste now starts at INT_MAX, and adding its width of 4 would overflow, so the far corner
    // is held at INT_MAX.
    paste->update(s.get(), INT_MAX, INT_MAX);
    Vec2I a, b;
    paste->get(a, b);
    EXPECT_EQ(b.x, INT_MAX);
    EXPECT_EQ(b.y, INT_MAX);
}

TEST_F(Blocks, PasteLandsWhereItWasDragged) {
    AssetHandle<AssetSprite> s(sprite(8, 8, 2));
    Image* frame = s->getFrame(0);
    setRows(frame, "12 34");
    std::string area;
    s->getArea(0, {0, 0}, {1, 1}, area);
    Command* paste = enqueue(s.get(), COMMAND_PASTE);
    EXPECT_TRUE(paste->selectable());
    paste->begin(s.get(), area.c_str(), "");
    paste->begin(s.get(), 0, 0);
    paste->update(s.get(), 3, 3);
    // The single-number update changes the target frame: the area came from frame 0, but redo
    // returns 1 and writes to frame 1.
    paste->update(s.get(), 1);
    paste->end(s.get());
    Vec2I a, b;
    paste->get(a, b);
    EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(3, 3));
    // The far corner is inclusive: 3 + 2 - 1 = 4.
    EXPECT_EQ(std::make_pair(b.x, b.y), std::make_pair(4, 4));
    const char* text = nullptr;
    const char* other = nullptr;
    paste->get(text, other);
    EXPECT_EQ(std::string(text), area);
    EXPECT_EQ(paste->redo(s.get()), 1);
    EXPECT_EQ(rows(s->getFrame(1)), "00000000 00000000 00000000 00012000 00034000 00000000 00000000 00000000");
    paste->undo(s.get());
    EXPECT_EQ(rows(s->getFrame(1)), "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000");
}

TEST_F(Blocks, CutClearsAndUndoRestores) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    Image* frame = s->getFrame(0);
    setRows(frame, "1234 5678 9abc def1");
    std::string area;
    s->getArea(0, {0, 0}, {2, 1}, area);
    Command* cut = enqueue(s.get(), COMMAND_CUT);
    cut->begin(s.get(), 1, 1, 0);
    // Only the size of the area matters here. It was read at (0, 0) and is 3 by 2, but the cut
    // starts at (1, 1), so it clears 678 and abc, six pixels in all.
    cut->begin(s.get(), area.c_str(), "");
    cut->redo(s.get());
    EXPECT_EQ(rows(frame), "1234 5000 9000 def1");
    EXPECT_EQ(records(cut), 6u);
    cut->undo(s.get());
    EXPECT_EQ(rows(frame), "1234 5678 9abc def1");
    cut->redo(s.get());
    EXPECT_EQ(rows(frame), "1234 5000 9000 def1");

    Command* invalid = enqueue(s.get(), COMMAND_CUT);
    invalid->begin(s.get(), 0, 0, 0);
    // With no cells behind the huge size, nothing is recorded and the picture stays as it is.
    invalid->begin(s.get(), R"({"width":2000000000,"height":2000000000,"type":"sprite","area":[]})", "");
    invalid->redo(s.get());
    EXPECT_EQ(records(invalid), 0u);
    EXPECT_EQ(rows(frame), "1234 5000 9000 def1");
}

TEST_F(Blocks, PluginKeepsFirstOldAndLastNewValue) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    Command* command = enqueue(s.get(), COMMAND_PLUGIN);
    auto* plugin = static_cast<CommandPlugin*>(command);
    plugin->begin(s.get(), "Mirror", "");
    // The arguments are x, y, old value and new value. The second plot at (1, 1) merges into the
    // first: old 5 stays, new becomes 7, and the 6 in between disappears.
    plugin->plot(1, 1, 5, 6);
    plugin->plot(1, 1, 6, 7);
    plugin->plot(2, 1, 0, 3);
    ASSERT_EQ(plugin->undoRecords().size(), 2u);
    ASSERT_EQ(plugin->redoRecords().size(), 2u);
    EXPECT_EQ(plugin->undoRecords()[0].value, 5);
    EXPECT_EQ(plugin->redoRecords()[0].value, 7);
    Image* frame = s->getFrame(0);
    // plot only records, so the picture is set by hand to the old values before redo writes 7 and
    // 3.
    setRows(frame, "0000 0500 0000 0000");
    EXPECT_EQ(plugin->redo(s.get()), 0);
    EXPECT_EQ(rows(frame), "0000 0730 0000 0000");
    EXPECT_EQ(plugin->undo(s.get()), 0);
    EXPECT_EQ(rows(frame), "0000 0500 0000 0000");
}

}  // namespace
