/*
 * Adds and removes sprite frames and map layers, and swaps frame intervals and tags. A picture
 * taken out of the asset passes to the command's HeldImage, and the opposite step gives that same
 * picture back, pixels included. Since one side owns it at a time, the adding and removing
 * commands check held_ or added_ before they change the asset.
 */
#include "commands_frames.h"

#include "asset_map.h"
#include "asset_sprite.h"
#include "image.h"

// Destroys only a picture still out of its asset; handOver clears the pointer once the asset has
// taken it.
HeldImage::~HeldImage() {
    if (image_) image_destroy(image_);
}

namespace {

AssetSprite* sprite(Asset* asset) { return static_cast<AssetSprite*>(asset); }
AssetMap* map(Asset* asset) { return static_cast<AssetMap*>(asset); }

// The frame or layer an index names, the last one for -1.
int named(Asset* asset, int index) { return index == -1 ? (int)asset->size() - 1 : index; }

void copyInto(Image* made, Image* source) {
    if (made && source) made->copyFrom(source);
}

}  // namespace

void CommandAddFrame::begin(Asset*, int width, int height, int copy) {
    width_ = width;
    height_ = height;
    copy_ = copy != 0;
}

int CommandAddFrame::redo(Asset* asset) {
    AssetSprite* s = sprite(asset);
    // After an undo the held picture goes back in; a new one is made only when none is held.
    if (held_.get()) {
        added_ = held_.handOver([&](Image* image) {
            return frameIndex_ == -1 ? s->addFrame(image, heldInterval_) != nullptr
                                     : s->addFrame(image, frameIndex_, heldInterval_) != nullptr;
        });
        return added_ ? frameIndex_ : -1;
    }
    // Fetched before the insertion, which can shift the frames the selected index counts.
    Image* source = s->getFrame(s->getSelectedFrameIndex());
    SpriteFrame* made = frameIndex_ == -1 ? s->addFrame(width_, height_, s->frameInterval())
                                          : s->addFrame(width_, height_, frameIndex_, s->frameInterval());
    // Success is kept here because the answer cannot show it: with frameIndex_ at -1, redo answers
    // -1 either way.
    added_ = made != nullptr;
    if (!made) return -1;
    if (copy_) copyInto(made->image(), source);
    return frameIndex_;
}

int CommandAddFrame::undo(Asset* asset) {
    // A second undo, or one after a failed redo, must not take out a frame this command did not
    // add.
    if (!added_) return -1;
    added_ = false;
    SpriteFrame removed;
    if (sprite(asset)->removeFrameAt(named(asset, frameIndex_), removed)) {
        held_.hold(removed.image());
        heldInterval_ = removed.interval();
    }
    return -1;
}

int CommandRemoveFrame::redo(Asset* asset) {
    SpriteFrame removed;
    // Holding a second picture would lose the first, so nothing is removed while one is held.
    if (!held_.get() && sprite(asset)->removeFrameAt(frameIndex_, removed)) {
        held_.hold(removed.image());
        heldTag_ = removed.tag();
        heldInterval_ = removed.interval();
    }
    return -1;
}

int CommandRemoveFrame::undo(Asset* asset) {
    if (!held_.get()) return frameIndex_;
    AssetSprite* s = sprite(asset);
    SpriteFrame* made = nullptr;
    held_.handOver([&](Image* image) {
        // Removing the last of three frames leaves two, so index 2 is past the end and the frame
        // is appended again.
        made = frameIndex_ >= 0 && frameIndex_ < (int)s->size() ? s->addFrame(image, frameIndex_, heldInterval_)
                                                                : s->addFrame(image, heldInterval_);
        return made != nullptr;
    });
    if (!made) return -1;
    if (!heldTag_.empty()) made->tag(heldTag_.c_str());
    return frameIndex_;
}

void CommandSetFrameInterval::begin(Asset*, float interval, float) { newInterval_ = interval; }

int CommandSetFrameInterval::redo(Asset* asset) {
    if (float* interval = sprite(asset)->getFrameInterval(frameIndex_)) {
        // Read anew at each redo, so undo restores what stood just before it.
        oldInterval_ = *interval;
        *interval = newInterval_;
        sprite(asset)->setSelectedFrameIndex(frameIndex_);
    }
    return frameIndex_;
}

int CommandSetFrameInterval::undo(Asset* asset) {
    if (float* interval = sprite(asset)->getFrameInterval(frameIndex_)) {
        *interval = oldInterval_;
        sprite(asset)->setSelectedFrameIndex(frameIndex_);
    }
    return frameIndex_;
}

void CommandSetFrameTag::begin(Asset*, const char* tag, const char*) { newTag_ = tag; }

namespace {

// At most the buffer's text length, then its NUL, as the loader keeps tags.
void writeTag(char* buffer, const std::string& text) {
    std::size_t length = text.size() < (std::size_t)SpriteFrame::TAG_LENGTH ? text.size() : SpriteFrame::TAG_LENGTH;
    // copy adds no NUL of its own; the buffer must have room for TAG_LENGTH characters and the
    // NUL.
    text.copy(buffer, length);
    buffer[length] = '\0';
}

}  // namespace

int CommandSetFrameTag::redo(Asset* asset) {
    char* tag = sprite(asset)->getFrameTag(frameIndex_);
    if (!tag) return frameIndex_;
    // Copied out first, because writeTag overwrites this same buffer.
    oldTag_ = tag;
    writeTag(tag, newTag_);
    return frameIndex_;
}

int CommandSetFrameTag::undo(Asset* asset) {
    if (char* tag = sprite(asset)->getFrameTag(frameIndex_)) writeTag(tag, oldTag_);
    return frameIndex_;
}

void CommandAddLayer::begin(Asset*, int width, int height, int copy) {
    width_ = width;
    height_ = height;
    copy_ = copy != 0;
}

int CommandAddLayer::redo(Asset* asset) {
    AssetMap* m = map(asset);
    if (held_.get()) {
        added_ = held_.handOver([&](Image* image) { return m->addFrame(frameIndex_, image) != nullptr; });
        return added_ ? frameIndex_ : -1;
    }
    Image* source = m->getFrame(m->getSelectedFrameIndex());
    // The new layer goes right after frameIndex_: from 2 it lands at 3, and frameIndex_ then
    // becomes 3, the place that undo empties and a later redo fills. A failure leaves the index as
    // it was.
    Image* made = m->addFrame(frameIndex_ + 1, width_, height_);
    added_ = made != nullptr;
    if (!made) return -1;
    frameIndex_ += 1;
    if (copy_) copyInto(made, source);
    return frameIndex_;
}

int CommandAddLayer::undo(Asset* asset) {
    if (!added_) return -1;
    added_ = false;
    Image* removed = nullptr;
    if (map(asset)->removeFrameAt(named(asset, frameIndex_), &removed)) held_.hold(removed);
    return -1;
}

int CommandRemoveLayer::redo(Asset* asset) {
    Image* removed = nullptr;
    if (!held_.get() && map(asset)->removeFrameAt(frameIndex_, &removed)) held_.hold(removed);
    return -1;
}

int CommandRemoveLayer::undo(Asset* asset) {
    // With no picture held there is no removal to revert, and the map is left alone.
    if (!held_.get()) return frameIndex_;
    AssetMap* m = map(asset);
    return held_.handOver([&](Image* image) { return m->addFrame(frameIndex_, image) != nullptr; }) ? frameIndex_
                                                                                                   : -1;
}
