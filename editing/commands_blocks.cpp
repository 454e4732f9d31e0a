/*
 * Copies, writes, clears and restores pixels in blocks. A block command gets its position, size
 * and cells through begin and update; redo then clips the block to the picture with meeting and
 * records the old values on its first run only. The plug-in command instead collects old and new
 * values through plot in two parallel lists, which undo and redo write back.
 */
#include "commands_blocks.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "asset_paintable.h"
#include "image.h"

namespace {

// The cast is unchecked, so the asset must be a paintable one.
AssetPaintable* paintable(Asset* asset) { return static_cast<AssetPaintable*>(asset); }

int saturated(long long value) { return (int)std::clamp<long long>(value, INT_MIN, INT_MAX); }

}  // namespace

void CommandSelect::begin(Asset*, int x, int y) { first_ = {x, y}; }

void CommandSelect::update(Asset*, int x, int y) { second_ = {x, y}; }

void CommandSelect::end(Asset* asset) {
    Command::end(asset);
    paintable(asset)->getArea(frameIndex_, first_, second_, area_);
}

int CommandSelect::redo(Asset* asset) {
    paintable(asset)->setSelectedFrameIndex(frameIndex_);
    return -1;
}

int CommandSelect::undo(Asset*) { return -1; }

// Orders the corners whichever way the selection was drawn: (5, 2) to (1, 7) gives (1, 2) and (5,
// 7).
void CommandSelect::get(Vec2I& a, Vec2I& b) {
    a = {std::min(first_.x, second_.x), std::min(first_.y, second_.y)};
    b = {std::max(first_.x, second_.x), std::max(first_.y, second_.y)};
}

void CommandSelect::get(const char*& text, const char*&) { text = area_.c_str(); }

// A 5 × 4 block at (-2, 3) in an 8 × 6 picture gives columns [2, 5) and rows [0, 3). The
// arithmetic is done in long long, so extreme positions do not overflow.
CommandBlock::Span CommandBlock::meeting(const Image* image) const {
    long long w = std::max(size_.x, 0), h = std::max(size_.y, 0);
    return {std::max(0LL, -(long long)position_.x), std::max(0LL, -(long long)position_.y),
            std::min(w, (long long)image->width() - position_.x), std::min(h, (long long)image->height() - position_.y)};
}

int CommandBlock::writeBlock(Asset* asset) {
    Image* image = paintable(asset)->getFrame(frameIndex_);
    if (!image) return frameIndex_;
    // Reached only when there is a picture, so a run without one leaves the recording to the next.
    bool first = !applied_;
    applied_ = true;
    Span span = meeting(image);
    for (long long row = span.y0; row < span.y1; ++row) {
        for (long long column = span.x0; column < span.x1; ++column) {
            unsigned long long cell = (unsigned long long)(row * size_.x + column);
            // The list may hold fewer cells than the size asks for; pixels without a cell stay as
            // they are.
            if (cell >= cells_.size()) continue;
            int x = (int)(position_.x + column), y = (int)(position_.y + row);
            if (first) {
                record(image, x, y, cells_[cell]);
            } else {
                image->set(x, y, cells_[cell]);
            }
        }
    }
    return frameIndex_;
}

void CommandBlock::takeArea(const char* area) {
    area_ = area;
    int width = 0, height = 0;
    AssetPaintable::areaData(area_, &width, &height, nullptr, &cells_);
    size_ = {width, height};
}

void CommandStamp::begin(Asset*, int x, int y) { position_ = {x, y}; }

void CommandStamp::update(Asset*, int width, int height) { size_ = {width, height}; }

void CommandStamp::begin(Asset*, int, int, int value) { cells_.push_back(value); }

void CommandCut::begin(Asset*, int x, int y, int index) {
    position_ = {x, y};
    colourIndex_ = index;
}

void CommandCut::begin(Asset*, const char* area, const char*) { takeArea(area); }

int CommandCut::redo(Asset* asset) {
    AssetPaintable* canvas = paintable(asset);
    Image* image = canvas->getFrame(frameIndex_);
    if (!image) return frameIndex_;
    bool first = !applied_;
    applied_ = true;
    if (size_.x < 1 || size_.y < 1) return frameIndex_;
    Span span = meeting(image);
    if (span.empty()) return frameIndex_;
    // The old values must be read before clearArea overwrites them, and a later redo must not
    // record them again.
    for (long long row = span.y0; first && row < span.y1; ++row) {
        for (long long column = span.x0; column < span.x1; ++column) {
            int x = (int)(position_.x + column), y = (int)(position_.y + row), old = 0;
            image->get(x, y, old);
            records_.push_back({x, y, old});
        }
    }
    // Only the part inside the picture: the rest would be skipped anyway.
    std::string scratch;
    canvas->clearArea(frameIndex_, {(int)(position_.x + span.x0), (int)(position_.y + span.y0)},
                      {(int)(position_.x + span.x1 - 1), (int)(position_.y + span.y1 - 1)}, colourIndex_, scratch);
    return frameIndex_;
}

void CommandPaste::begin(Asset*, int x, int y) { position_ = {x, y}; }

void CommandPaste::update(Asset*, int x, int y) { position_ = {x, y}; }

void CommandPaste::begin(Asset*, const char* area, const char*) { takeArea(area); }

void CommandPaste::update(Asset*, int index) { frameIndex_ = index; }

void CommandPaste::get(Vec2I& a, Vec2I& b) {
    a = position_;
    b = {saturated((long long)position_.x + size_.x - 1), saturated((long long)position_.y + size_.y - 1)};
}

void CommandPaste::get(const char*& text, const char*&) { text = area_.c_str(); }

void CommandPlugin::begin(Asset*, const char* name, const char*) { name_ = name; }

// The top tableBits_ bits of the product pick the first slot, 0 to 63 when tableBits_ is 6; the
// probe then steps on, wrapping at the end, until it meets the pixel or a free slot. It needs a
// table that is neither empty nor full, which plot ensures by growing it first.
std::size_t CommandPlugin::slot(int x, int y) const {
    std::uint64_t key = ((std::uint64_t)(std::uint32_t)x << 32) | (std::uint32_t)y;
    std::size_t mask = table_.size() - 1;
    std::size_t at = (std::size_t)((key * 0x9E3779B97F4A7C15ULL) >> (64 - tableBits_));
    while (table_[at] && (redo_[table_[at] - 1].x != x || redo_[table_[at] - 1].y != y)) at = (at + 1) & mask;
    return at;
}

void CommandPlugin::grow() {
    tableBits_ = table_.empty() ? 6 : tableBits_ + 1;
    table_.assign(std::size_t(1) << tableBits_, 0);
    // The first slot depends on the table's size, so every record is entered anew.
    for (std::size_t i = 0; i < redo_.size(); ++i) table_[slot(redo_[i].x, redo_[i].y)] = (std::uint32_t)(i + 1);
}

void CommandPlugin::plot(int x, int y, int oldValue, int newValue) {
    // Keeps at least half the slots free: the 33rd record takes the table from 64 slots to 128.
    if ((redo_.size() + 1) * 2 > table_.size()) grow();
    std::size_t at = slot(x, y);
    if (table_[at]) {
        // The undo record is left alone: a pixel that goes from 3 to 5 and then to 7 undoes to 3
        // and redoes to 7.
        redo_[table_[at] - 1].value = newValue;
        return;
    }
    undo_.push_back({x, y, oldValue});
    redo_.push_back({x, y, newValue});
    table_[at] = (std::uint32_t)redo_.size();
}

// Each pixel has one record per list, so the order of writing does not matter.
int CommandPlugin::write(Asset* asset, const std::vector<Record>& records) {
    if (Image* image = paintable(asset)->getFrame(frameIndex_))
        for (const Record& r : records) image->set(r.x, r.y, r.value);
    return frameIndex_;
}

int CommandPlugin::redo(Asset* asset) { return write(asset, redo_); }

int CommandPlugin::undo(Asset* asset) { return write(asset, undo_); }
