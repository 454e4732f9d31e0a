// The frame and layer commands as undo and redo sequences on sprites whose
// frames are told apart by their first pixel, and on small maps.
#include <string>

#include "asset_frames.h"
#include "command_fixture.h"

namespace {

// Checks that commands which add, remove or relabel frames and layers change the asset on redo and
// restore it on undo, down to the same picture objects. A command is enqueued with an index, given
// further values through begin if it takes them, and run directly or through the asset's own
// command queue. Pictures move between asset and command as frames come and go, so several tests
// compare pointers as well as contents. Others give an index or a sprite that refuses the change,
// where undo must then change nothing.
class Frames : public CommandTest {
protected:
    // A 2 × 2 sprite whose frames hold first pixels named by marks
    // ("AB" → 10, 11), tags "tA", "tB" and intervals 0.1, 0.2, ...
    static AssetSprite* lettered(const std::string& marks) {
        AssetSprite* s = sprite(2, 2, (int)marks.size());
        for (int i = 0; i < (int)marks.size(); ++i) {
            // Marks start at 10, which keeps them apart from the 0 of a blank frame.
            s->getFrame(i)->set(0, 0, marks[i] - 'A' + 10);
            *s->getFrameInterval(i) = 0.1f * (i + 1);
            std::string tag = std::string("t") + marks[i];
            SpriteFrame* frame = nullptr;
            s->getFrame(i, &frame);
            frame->tag(tag.c_str());
        }
        return s;
    }

    // Reads the first pixels back as one string: 10 and above become letters, lower values digits,
    // so a blank frame shows as "0".
    static std::string marks(AssetSprite* s) {
        std::string out;
        for (int i = 0; i < s->getFrameCount(); ++i) {
            int value = 0;
            s->getFrame(i)->get(0, 0, value);
            out += value >= 10 ? char('A' + value - 10) : char('0' + value);
        }
        return out;
    }
};

TEST_F(Frames, AddingACopyAppendsAndUndoes) {
    AssetHandle<AssetSprite> s(lettered("AB"));
    // The selected frame is the one copied, which is why the appended frame reads as A.
    s->setSelectedFrameIndex(0);
    // Index -1 appends. In begin, the last argument chooses between a copy (1) and a blank frame
    // (0).
    Command* add = enqueue(s.get(), COMMAND_ADD_FRAME, -1);
    add->begin(s.get(), 2, 2, 1);
    EXPECT_EQ(add->redo(s.get()), -1);
    EXPECT_EQ(marks(s.get()), "ABA");
    // The new frame gets its own interval of 0.333 and does not take the 0.1 of the frame it
    // copies.
    EXPECT_FLOAT_EQ(*s->getFrameInterval(2), 0.333f);
    Image* made = s->getFrame(2);
    EXPECT_EQ(s->commands()->undo(s.get()), -1);
    EXPECT_EQ(marks(s.get()), "AB");
    EXPECT_EQ(s->commands()->redo(s.get()), -1);
    EXPECT_EQ(s->getFrame(2), made) << "the same picture back";

    // The new frame takes index 1 and pushes later ones back: "ABA" becomes "A0BA".
    Command* blank = enqueue(s.get(), COMMAND_ADD_FRAME, 1);
    blank->begin(s.get(), 2, 2, 0);
    EXPECT_EQ(blank->redo(s.get()), 1);
    EXPECT_EQ(marks(s.get()), "A0BA");
    s->commands()->undo(s.get());
    EXPECT_EQ(marks(s.get()), "ABA");
}

TEST_F(Frames, RemovingRestoresIntervalAndTag) {
    AssetHandle<AssetSprite> s(lettered("ABC"));
    Command* remove = enqueue(s.get(), COMMAND_REMOVE_FRAME, 0);
    EXPECT_EQ(remove->redo(s.get()), -1);
    EXPECT_EQ(marks(s.get()), "BC");
    EXPECT_EQ(s->commands()->undo(s.get()), 0);
    EXPECT_EQ(marks(s.get()), "ABC");
    EXPECT_FLOAT_EQ(*s->getFrameInterval(0), 0.1f);
    EXPECT_STREQ(s->getFrameTag(0), "tA");

    // Once the last frame is gone, index 2 equals the count, where an inserting addFrame returns
    // null. Undo therefore has to append to put it back.
    Command* last = enqueue(s.get(), COMMAND_REMOVE_FRAME, 2);
    last->redo(s.get());
    EXPECT_EQ(marks(s.get()), "AB");
    EXPECT_EQ(s->commands()->undo(s.get()), 2);
    EXPECT_EQ(marks(s.get()), "ABC");
    EXPECT_STREQ(s->getFrameTag(2), "tC");

    // There is no frame 9, so redo removes nothing and undo must not insert anything.
    Command* missing = enqueue(s.get(), COMMAND_REMOVE_FRAME, 9);
    missing->redo(s.get());
    s->commands()->undo(s.get());
    EXPECT_EQ(marks(s.get()), "ABC");
}

// A full sprite makes no frame: undo must not take away one the command
// never added.
TEST_F(Frames, AddingToAFullSpriteUndoesNothing) {
    AssetHandle<AssetSprite> s(sprite(1, 1, AssetSprite::MAX_FRAMES));
    // Kept because the count alone would not show that the last frame had been swapped for
    // another.
    Image* lastFrame = s->getFrame(AssetSprite::MAX_FRAMES - 1);
    Command* add = enqueue(s.get(), COMMAND_ADD_FRAME, -1);
    add->begin(s.get(), 1, 1, 1);
    // Appending returns -1 when it succeeds too, so the result does not tell whether a frame was
    // made.
    EXPECT_EQ(add->redo(s.get()), -1);
    EXPECT_EQ(s->getFrameCount(), AssetSprite::MAX_FRAMES);
    EXPECT_EQ(s->commands()->undo(s.get()), -1);
    EXPECT_EQ(s->getFrameCount(), AssetSprite::MAX_FRAMES);
    EXPECT_EQ(s->getFrame(AssetSprite::MAX_FRAMES - 1), lastFrame);

    AssetHandle<AssetSprite> two(lettered("AB"));
    // Index 5 lies past the two frames: redo adds nothing, and undo must leave both in place.
    Command* past = enqueue(two.get(), COMMAND_ADD_FRAME, 5);
    past->begin(two.get(), 2, 2, 0);
    EXPECT_EQ(past->redo(two.get()), -1);
    EXPECT_EQ(past->undo(two.get()), -1);
    EXPECT_EQ(marks(two.get()), "AB");
}

// A picture the sprite will not take back stays with the command, which
// releases it (the sanitizer sees a leak or a double free otherwise).
TEST_F(Frames, RefusedPictureStaysWithTheCommand) {
    AssetHandle<AssetSprite> s(lettered("AB"));
    Command* add = enqueue(s.get(), COMMAND_ADD_FRAME, 1);
    add->begin(s.get(), 2, 2, 0);
    add->redo(s.get());
    add->undo(s.get());
    // The undo has left the picture with the command. With no frames left, index 1 is out of range
    // and redo cannot give the picture back.
    s->clearFrames();
    EXPECT_EQ(add->redo(s.get()), -1);
    EXPECT_EQ(s->getFrameCount(), 0);
    EXPECT_EQ(s->commands()->cancel(), nullptr);
}

TEST_F(Frames, IntervalAndTag) {
    AssetHandle<AssetSprite> s(lettered("AB"));
    s->setSelectedFrameIndex(0);
    Command* beyond = enqueue(s.get(), COMMAND_SET_FRAME_INTERVAL, 5);
    beyond->begin(s.get(), 2.0f, 0.0f);
    // A missing frame still gives back the command's index, but the selection does not move.
    EXPECT_EQ(beyond->redo(s.get()), 5);
    EXPECT_EQ(s->getSelectedFrameIndex(), 0);

    Command* interval = enqueue(s.get(), COMMAND_SET_FRAME_INTERVAL, 1);
    interval->begin(s.get(), 2.0f, 0.0f);
    EXPECT_EQ(interval->redo(s.get()), 1);
    EXPECT_FLOAT_EQ(*s->getFrameInterval(1), 2.0f);
    EXPECT_EQ(s->getSelectedFrameIndex(), 1);
    // The selection is moved away so that undo can be seen to bring it back to frame 1.
    s->setSelectedFrameIndex(0);
    EXPECT_EQ(interval->undo(s.get()), 1);
    // The interval set by lettered: 0.1 * (1 + 1) = 0.2.
    EXPECT_FLOAT_EQ(*s->getFrameInterval(1), 0.2f);
    EXPECT_EQ(s->getSelectedFrameIndex(), 1);

    SpriteFrame* frame = nullptr;
    s->getFrame(0, &frame);
    // Replaces the tag "tA" from lettered, so undo must return the value in place just before the
    // command.
    frame->tag("walk");
    Command* tag = enqueue(s.get(), COMMAND_SET_FRAME_TAG, 0);
    tag->begin(s.get(), "run", "");
    tag->redo(s.get());
    EXPECT_STREQ(s->getFrameTag(0), "run");
    tag->undo(s.get());
    EXPECT_STREQ(s->getFrameTag(0), "walk");

    Command* longTag = enqueue(s.get(), COMMAND_SET_FRAME_TAG, 0);
    longTag->begin(s.get(), "fourteen bytes", "");
    longTag->redo(s.get());
    // The text has 14 bytes and a frame tag keeps ten, so it is cut after the "b".
    EXPECT_STREQ(s->getFrameTag(0), "fourteen b");
}

class Layers : public CommandTest {
protected:
    // Makes a map whose cell (0, 0) holds 7 as a marker for copies. The caller takes ownership and
    // puts it in an AssetHandle.
    static AssetMap* oneLayer() {
        AssetMap* m = AssetMap::create(3, 2);
        m->addFrame(0, 3, 2);
        m->getFrame(0)->set(0, 0, 7);
        m->beginEditing(nullptr);
        return m;
    }
};

TEST_F(Layers, AddingAfterAndAhead) {
    AssetHandle<AssetMap> m(oneLayer());
    Command* after = enqueue(m.get(), COMMAND_ADD_LAYER, 0);
    after->begin(m.get(), 3, 2, 0);
    EXPECT_EQ(after->redo(m.get()), 1);
    // The command was enqueued with 0, the layer to add after; once redo has run, it reports the
    // new layer's own index.
    EXPECT_EQ(after->frameIndex(), 1);
    ASSERT_EQ(m->getFrameCount(), 2);
    EXPECT_EQ(m->getFrame(1)->bits(), 8);
    Image* made = m->getFrame(1);
    EXPECT_EQ(m->commands()->undo(m.get()), -1);
    EXPECT_EQ(m->getFrameCount(), 1);
    // Repeating the redo must land on 1 again and not move on to 2, although the stored index has
    // changed since the first run.
    EXPECT_EQ(m->commands()->redo(m.get()), 1);
    EXPECT_EQ(m->getFrame(1), made);

    AssetHandle<AssetMap> ahead(oneLayer());
    Image* old = ahead->getFrame(0);
    // Index -1 puts the layer ahead of all others, unlike the frame command, where -1 appends. The
    // old layer moves to index 1.
    Command* first = enqueue(ahead.get(), COMMAND_ADD_LAYER, -1);
    first->begin(ahead.get(), 3, 2, 1);
    EXPECT_EQ(first->redo(ahead.get()), 0);
    ASSERT_EQ(ahead->getFrameCount(), 2);
    // The new bottom layer has 4 bits, while a layer added above it has 8.
    EXPECT_EQ(ahead->getFrame(0)->bits(), 4);
    EXPECT_EQ(ahead->getFrame(1), old);
    int copied = 0;
    ahead->getFrame(0)->get(0, 0, copied);
    EXPECT_EQ(copied, 7) << "a copy of the selected layer";
}

TEST_F(Layers, RemovingAndPuttingBack) {
    AssetHandle<AssetMap> m(oneLayer());
    Image* layer = m->getFrame(0);
    Command* remove = enqueue(m.get(), COMMAND_REMOVE_LAYER, 0);
    EXPECT_EQ(remove->redo(m.get()), -1);
    EXPECT_EQ(m->getFrameCount(), 0);
    EXPECT_EQ(m->commands()->undo(m.get()), 0);
    // Undo returns the same picture object and not a copy, so pointers to it stay valid.
    EXPECT_EQ(m->getFrame(0), layer);

    // Index 4 is past the single layer, so redo adds nothing and undo must not take away the layer
    // that was already there.
    Command* past = enqueue(m.get(), COMMAND_ADD_LAYER, 4);
    past->begin(m.get(), 3, 2, 0);
    EXPECT_EQ(past->redo(m.get()), -1);
    EXPECT_EQ(past->undo(m.get()), -1);
    EXPECT_EQ(m->getFrameCount(), 1);
}

}  // namespace
