// The command queue and the painting commands on small 4-bit sprites.
#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "command_fixture.h"
#include "commands_blocks.h"
#include "commands_paint.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Collects the cells that a painting command's foreach visits within a w by h area, in visiting
// order, so tests can compare order as well as content. The cast is unchecked: the command passed
// in must really be a CommandPaint.
Points points(Command* command, int w, int h) {
    Points out;
    static_cast<CommandPaint*>(command)->foreach(w, h, [&](int x, int y) { out.emplace_back(x, y); });
    return out;
}

class Queue : public CommandTest {};

// The history belongs to the editing session. A command put in during the first session must not
// show up in the second, which is why back() is asked for again after the second beginEditing.
TEST_F(Queue, EditingMakesAndDropsTheHistory) {
    AssetHandle<AssetSprite> s(AssetSprite::create(2, 2));
    EXPECT_EQ(s->commands(), nullptr);
    s->beginEditing(nullptr);
    ASSERT_NE(s->commands(), nullptr);
    ASSERT_NE(enqueue(s.get(), COMMAND_LINE), nullptr);
    s->endEditing();
    EXPECT_EQ(s->commands(), nullptr);
    s->beginEditing(nullptr);
    EXPECT_EQ(s->commands()->back(), nullptr) << "a new history each time";
}

// Plug-in commands on frames that do not exist change nothing and answer
// their frame index, which tells them apart.
TEST_F(Queue, LimitKeepsTheNewest) {
    AssetHandle<AssetSprite> s(sprite(2, 2, 1));
    // A limit of 3 drops from the old end: of 10 to 14, only 12, 13 and 14 stay. Three undos
    // answer 14, 13 and 12, the fourth finds nothing left and answers -1, and redo then starts
    // again from the oldest kept command, 12.
    CommandQueue queue(3);
    for (int i = 10; i < 15; ++i) ASSERT_NE(queue.enqueue(COMMAND_PLUGIN, i), nullptr);
    EXPECT_EQ(queue.undo(s.get()), 14);
    EXPECT_EQ(queue.undo(s.get()), 13);
    EXPECT_EQ(queue.undo(s.get()), 12);
    EXPECT_EQ(queue.undo(s.get()), -1);
    EXPECT_EQ(queue.redo(s.get()), 12);
}

TEST_F(Queue, EnqueueDropsTheUndoneTail) {
    AssetHandle<AssetSprite> s(sprite(2, 2, 1));
    CommandQueue queue(-1);
    for (int i = 10; i < 14; ++i) queue.enqueue(COMMAND_PLUGIN, i);
    queue.undo(s.get());
    queue.undo(s.get());
    // Two undos have moved the cursor back past 13 and 12. Putting in 20 drops both, leaving 10,
    // 11 and 20, so nothing can be redone and the next undos answer 20 and then 11.
    Command* newest = queue.enqueue(COMMAND_PLUGIN, 20);
    EXPECT_EQ(queue.redoable(), nullptr);
    EXPECT_EQ(queue.undoable(), newest);
    EXPECT_EQ(queue.undo(s.get()), 20);
    EXPECT_EQ(queue.undo(s.get()), 11);
}

TEST_F(Queue, BadTypeLeavesTheQueueAsItWas) {
    AssetHandle<AssetSprite> s(sprite(2, 2, 1));
    CommandQueue queue(-1);
    queue.enqueue(COMMAND_PLUGIN, 10);
    queue.enqueue(COMMAND_PLUGIN, 11);
    // Undoing 11 leaves a tail that a successful enqueue would drop. A type that cannot be made
    // must be turned down before that happens, or the redo below would find nothing.
    queue.undo(s.get());
    // The types run from 1 to 18, so 0 and 19 are the nearest values outside on either side.
    EXPECT_EQ(queue.enqueue(CommandTypes(0), 5), nullptr);
    EXPECT_EQ(queue.enqueue(CommandTypes(19), 5), nullptr);
    EXPECT_EQ(queue.redo(s.get()), 11) << "the undone command is still there";
    EXPECT_EQ(queue.back()->frameIndex(), 11);
}

TEST_F(Queue, EmptyAndSingleQueues) {
    AssetHandle<AssetSprite> s(sprite(2, 2, 1));
    CommandQueue queue(-1);
    // On an empty queue the calls that answer a command give null, and undo and redo give -1 in
    // place of a frame index.
    EXPECT_EQ(queue.cancel(), nullptr);
    EXPECT_EQ(queue.undo(s.get()), -1);
    EXPECT_EQ(queue.redo(s.get()), -1);
    EXPECT_EQ(queue.back(), nullptr);
    EXPECT_EQ(queue.backprev(), nullptr);
    EXPECT_EQ(queue.redoable(), nullptr);
    EXPECT_EQ(queue.undoable(), nullptr);

    Command* first = queue.enqueue(COMMAND_PLUGIN, 1);
    EXPECT_EQ(queue.back(), first);
    // backprev() needs two commands, so with one it is null even though back() is not.
    EXPECT_EQ(queue.backprev(), nullptr);
    EXPECT_EQ(queue.undoable(), first);
    EXPECT_EQ(queue.redoable(), nullptr);
    queue.undo(s.get());
    EXPECT_EQ(queue.back(), first) << "whatever the cursor";
    EXPECT_EQ(queue.redoable(), first);
    EXPECT_EQ(queue.undoable(), nullptr);
    // cancel() works on the applied side of the cursor. With the only command undone it answers
    // null and leaves that command in place, as the redo that follows relies on.
    EXPECT_EQ(queue.cancel(), nullptr) << "nothing applied to cancel";
    // This puts the cursor after the first command again. Without it the next enqueue would drop
    // that command as an undone tail, and backprev() would be null.
    queue.redo(s.get());

    queue.enqueue(COMMAND_PLUGIN, 2);
    EXPECT_EQ(queue.backprev(), first);
    // cancel() removes the newest command and answers the one that is now last. The second call
    // removes the only one left and so answers null, the same answer as when there was nothing to
    // cancel.
    EXPECT_EQ(queue.cancel(), first);
    EXPECT_EQ(queue.back(), first);
    EXPECT_EQ(queue.cancel(), nullptr);
    EXPECT_EQ(queue.back(), nullptr);
}

TEST(CommandTypes, FactoryTextsAndPens) {
    EXPECT_EQ(createCommand(CommandTypes(0)), nullptr);
    EXPECT_EQ(createCommand(CommandTypes(19)), nullptr);
    // Ordered by type number, with the text of a type at index type - 1. A type inserted in the
    // middle would shift each text after it.
    const char* texts[] = {"Adding frame", "Removing frame", "Setting frame interval", "Setting frame tag",
                           "Adding layer", "Removing layer", "Drawing with pencil", "Drawing line",
                           "Drawing rectangle", "Drawing filled rectangle", "Drawing ellipse",
                           "Drawing filled ellipse", "Color filling", "Selecting", "Stamp", "Cutting", "Pasting",
                           ""};
    for (int type = 1; type <= 18; ++type) {
        Command* command = createCommand(CommandTypes(type));
        ASSERT_NE(command, nullptr) << type;
        EXPECT_EQ(command->type(), type);
        // A new command has no frame yet, shown by -1, and counts as in progress before begin is
        // called.
        EXPECT_EQ(command->frameIndex(), -1);
        EXPECT_TRUE(command->inProgress());
        EXPECT_STREQ(command->toString(), texts[type - 1]) << type;
        // Only types 13, 14 and 15 answer false, which are color filling, selecting and stamp by
        // their texts. Types that do not draw at all, such as 1, answer true as well.
        EXPECT_EQ(command_with_pen_size(CommandTypes(type)), type < 13 || type > 15) << type;
        destroyCommand(command);
        // destroyCommand also clears the caller's pointer, so the variable cannot be used to reach
        // the destroyed command.
        EXPECT_EQ(command, nullptr);
    }
}

TEST(CommandTypes, PluginKeepsItsOwnName) {
    Command* command = createCommand(COMMAND_PLUGIN);
    {
        // Both texts are 11 characters long, so the assignment needs no larger buffer and
        // overwrites the name where it stood. The string is then destroyed at the end of the
        // block. The command passes only if it copied the characters in begin.
        std::string name = "Mirror tool";
        command->begin(nullptr, name.c_str(), "");
        name.assign("overwritten");
    }
    EXPECT_STREQ(command->toString(), "Mirror tool");
    destroyCommand(command);
}

class Painting : public CommandTest {};

TEST_F(Painting, LineWritesUndoesAndRedoesItsFirstColour) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    s->setSelectedPaletteIndex(3);
    Command* line = enqueue(s.get(), COMMAND_LINE);
    line->begin(s.get(), 0, 0);
    // While the line is being drawn its cells show only in the mask. end() clears the mask, and
    // redo() is what the test calls before it looks for the colour in the frame.
    line->update(s.get(), 3, 1);
    EXPECT_TRUE(s->getMarkPixel(2, 1));
    line->end(s.get());
    EXPECT_FALSE(s->getMarkPixel(2, 1));
    EXPECT_EQ(line->redo(s.get()), 0);
    Image* frame = s->getFrame(0);
    EXPECT_EQ(rows(frame), "3300 0033 0000 0000");
    // One undo record for each of the four cells (0,0), (1,0), (2,1) and (3,1).
    EXPECT_EQ(static_cast<CommandPaint*>(line)->undoRecords().size(), 4u);
    EXPECT_EQ(s->commands()->undo(s.get()), 0);
    EXPECT_EQ(rows(frame), "0000 0000 0000 0000");
    // The selection changes between undo and redo, yet the redo must write 3 again: the colour
    // belongs to the command and is not read afresh from the sprite.
    s->setSelectedPaletteIndex(5);
    EXPECT_EQ(s->commands()->redo(s.get()), 0);
    EXPECT_EQ(rows(frame), "3300 0033 0000 0000");
}

TEST_F(Painting, ShapesCoverTheirCells) {
    struct Case {
        CommandTypes type;
        int x0, y0, x1, y1;
        const char* picture;
    };
    // Each picture lists the rows from the top, one digit per cell. The corners may come in either
    // order: the filled box from (3,3) to (1,2) covers columns 1 to 3 of rows 2 and 3.
    const Case cases[] = {
        {COMMAND_BOX, 0, 0, 2, 2, "1110 1010 1110 0000"},
        {COMMAND_BOX_FILL, 3, 3, 1, 2, "0000 0000 0111 0111"},
        {COMMAND_ELLIPSE, 0, 0, 2, 2, "1110 1010 1110 0000"},
        {COMMAND_ELLIPSE, 1, 1, 1, 1, "0000 0100 0000 0000"},
        {COMMAND_ELLIPSE_FILL, 0, 0, 2, 2, "1110 1110 1110 0000"},
        {COMMAND_LINE, 0, 3, 3, 0, "0001 0010 0100 1000"},
    };
    for (const Case& c : cases) {
        AssetHandle<AssetSprite> s(sprite(4, 4, 1));
        s->setSelectedPaletteIndex(1);
        Command* shape = enqueue(s.get(), c.type);
        shape->begin(s.get(), c.x0, c.y0);
        // A detour to the far corner before the real end point. Cells covered only by this first
        // shape must be gone from the result and from the mask.
        shape->update(s.get(), 3, 3);
        shape->update(s.get(), c.x1, c.y1);
        shape->end(s.get());
        shape->redo(s.get());
        EXPECT_EQ(rows(s->getFrame(0)), c.picture) << shape->toString();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_FALSE(s->getMarkPixel(x, y));
    }
}

TEST_F(Painting, PenSquares) {
    struct Case {
        float size;
        Points cells;
    };
    // The size is cut to a whole number n, and the square starts n / 2 (rounded down) before the
    // centre: at 5, size 2 covers 4 and 5, size 3 covers 4 to 6. Sizes below 1 and NaN give no
    // cells. Cells come row by row.
    const Case cases[] = {
        {1.0f, {{5, 5}}},
        {2.0f, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}},
        {2.9f, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}},
        {3.0f, {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}},
        {0.5f, {}},
        {-3.0f, {}},
        {std::nanf(""), {}},
    };
    AssetHandle<AssetSprite> s(sprite(8, 8, 1));
    for (const Case& c : cases) {
        s->setPenSize(c.size);
        Command* pencil = enqueue(s.get(), COMMAND_PENCIL);
        pencil->begin(s.get(), 0, 0);
        Points cells;
        static_cast<CommandPaint*>(pencil)->plot(s.get(), 5, 5, [&](int x, int y) { cells.emplace_back(x, y); });
        EXPECT_EQ(cells, c.cells) << c.size;
    }
    // A huge pen is held to a square twice the asset's size, plus one.
    s->setPenSize(1e9f);
    Command* pencil = enqueue(s.get(), COMMAND_PENCIL);
    pencil->begin(s.get(), 0, 0);
    long long calls = 0;
    static_cast<CommandPaint*>(pencil)->plot(s.get(), 5, 5, [&](int, int) { ++calls; });
    // On an 8 by 8 sprite the side is 2 * 8 + 1 = 17, so there are 289 calls. That is more than
    // the sprite's 64 cells: plot does not clip, and its callback must check the coordinates
    // itself.
    EXPECT_EQ(calls, 17 * 17);
}

TEST_F(Painting, PencilPaintsFromItsSecondUpdate) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    Command* pencil = enqueue(s.get(), COMMAND_PENCIL);
    pencil->begin(s.get(), 1, 1);
    pencil->update(s.get(), 1, 1);
    // Neither begin nor the first update leaves a point, even though both name a cell inside the
    // sprite.
    EXPECT_TRUE(points(pencil, 4, 4).empty());
    pencil->update(s.get(), 1, 1);
    pencil->update(s.get(), 3, 1);
    // Each cell comes once, although the pencil was at (1,1) several times.
    EXPECT_EQ(points(pencil, 4, 4), (Points{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_TRUE(s->getMarkPixel(2, 1));
}

TEST_F(Painting, MovingALineBackClearsItsMask) {
    AssetHandle<AssetSprite> s(sprite(8, 8, 1));
    Command* line = enqueue(s.get(), COMMAND_LINE);
    line->begin(s.get(), 0, 0);
    line->update(s.get(), 5, 0);
    line->update(s.get(), 2, 0);
    // Pulling the end from x = 5 back to x = 2 must unmark cells 3, 4 and 5 and keep 0, 1 and 2.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(s->getMarkPixel(x, 0), x <= 2) << x;
}

TEST_F(Painting, FillCoversTheStretchAndUndoes) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    Image* frame = s->getFrame(0);
    setRows(frame, "0100 0100 0111 0000");
    s->setSelectedPaletteIndex(2);
    Command* fill = enqueue(s.get(), COMMAND_FILL);
    // With -1 for all four bounds the fill is held only by the picture's edges and other colours.
    // This has to be set before the fill runs, since the bounds a new command starts with allow
    // only the origin.
    fill->range(-1, -1, -1, -1);
    fill->begin(s.get(), 0, 0);
    fill->redo(s.get());
    EXPECT_EQ(rows(frame), "2100 2100 2111 2222");
    // Three cells in the left column above the bottom row plus the four cells of that row. The
    // four zero cells at the top right are walled off by the ones and stay as they were.
    EXPECT_EQ(points(fill, 4, 4).size(), 7u);
    s->commands()->undo(s.get());
    EXPECT_EQ(rows(frame), "0100 0100 0111 0000");
    s->commands()->redo(s.get());
    EXPECT_EQ(rows(frame), "2100 2100 2111 2222");
}

// A large fill's points are ordered through a bitmap of their box: the
// walk must still be x first, then y, each point once.
TEST_F(Painting, LargeFillWalksItsPointsInOrder) {
    AssetHandle<AssetSprite> s(sprite(96, 80, 1));
    // One cell of another colour makes a hole, so the walk has to skip a point inside the box: 96
    // * 80 - 1 = 7679 points remain.
    s->getFrame(0)->set(40, 30, 1);
    s->setSelectedPaletteIndex(2);
    Command* fill = enqueue(s.get(), COMMAND_FILL);
    fill->range(-1, -1, -1, -1);
    fill->begin(s.get(), 0, 0);
    fill->redo(s.get());
    Points walked = points(fill, 96, 80);
    Points expected;
    for (int x = 0; x < 96; ++x)
        for (int y = 0; y < 80; ++y)
            if (x != 40 || y != 30) expected.emplace_back(x, y);
    EXPECT_EQ(walked, expected);
}

TEST_F(Painting, FillWithoutRangeCoversOnlyTheOrigin) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    s->setSelectedPaletteIndex(2);
    Command* fill = enqueue(s.get(), COMMAND_FILL);
    fill->begin(s.get(), 0, 0);
    fill->redo(s.get());
    // The other fifteen cells have the same colour and touch each other, but without a call to
    // range the fill does not spread to them.
    EXPECT_EQ(rows(s->getFrame(0)), "2000 0000 0000 0000");
}

// The fill reads the selected frame; when it writes another, or writes a
// value the picture cannot hold, nothing it reads changes, yet it ends with
// each point set once.
TEST_F(Painting, FillEndsWhenItsWritesChangeNothingItReads) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 2));
    s->setSelectedFrameIndex(0);
    s->setSelectedPaletteIndex(6);
    // The last argument is the frame the command writes, while the selected frame stays 0.
    Command* other = enqueue(s.get(), COMMAND_FILL, 1);
    other->range(-1, -1, -1, -1);
    other->begin(s.get(), 2, 2);
    EXPECT_EQ(other->redo(s.get()), 1);
    EXPECT_EQ(rows(s->getFrame(1)), "6666 6666 6666 6666");
    EXPECT_EQ(rows(s->getFrame(0)), "0000 0000 0000 0000");
    // One record per cell of the 4 by 4 frame. The cells read stay 0 throughout, so the fill
    // cannot tell from them where it has already been.
    EXPECT_EQ(static_cast<CommandPaint*>(other)->undoRecords().size(), 16u);

    // A 4-bit pixel holds 0 to 15, so 99 cannot be stored and the frame stays zero, though the
    // sixteen points are still recorded.
    s->setSelectedPaletteIndex(99);
    Command* unheld = enqueue(s.get(), COMMAND_FILL, 0);
    unheld->range(-1, -1, -1, -1);
    unheld->begin(s.get(), 0, 0);
    unheld->redo(s.get());
    EXPECT_EQ(static_cast<CommandPaint*>(unheld)->undoRecords().size(), 16u);
    EXPECT_EQ(rows(s->getFrame(0)), "0000 0000 0000 0000");
}

TEST_F(Painting, MissingFrameChangesNothing) {
    AssetHandle<AssetSprite> s(sprite(4, 4, 1));
    s->setSelectedPaletteIndex(3);
    Command* box = enqueue(s.get(), COMMAND_BOX_FILL, 7);
    box->begin(s.get(), 0, 0);
    box->update(s.get(), 3, 3);
    box->end(s.get());
    // The sprite has one frame, so frame 7 does not exist. redo and undo still answer 7, which
    // means their answer does not tell whether a pixel changed.
    EXPECT_EQ(box->redo(s.get()), 7);
    EXPECT_EQ(box->undo(s.get()), 7);
    EXPECT_EQ(rows(s->getFrame(0)), "0000 0000 0000 0000");
}

}  // namespace
