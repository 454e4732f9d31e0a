/*
 * Turns pen gestures into a set of covered pixels and writes them to a frame so that they can be
 * undone. The base begin takes the pen size, update adds cells to points_, and end takes the marks
 * away but leaves the points for redo. The first redo fixes the colour and stores old values in
 * records_; undo puts these back, and a later redo repaints points_ in the same colour without
 * recording again. The flood fill finds its points in that first redo instead. PointSet sorts and
 * drops duplicates only when it is read.
 */
#include "commands_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "asset_paintable.h"
#include "image.h"

void PointSet::add(const Vec2I& point) {
    // sorted_ stays true only while each new point comes strictly after the last, so a repeated
    // point clears it too. False therefore means at least two points, which is why normalizeDense
    // can read points_[0].
    if (!points_.empty() && sorted_) sorted_ = CompareVec2I()(points_.back(), point);
    points_.push_back(point);
}

void PointSet::normalize() {
    if (sorted_) return;
    if (!normalizeDense()) {
        std::sort(points_.begin(), points_.end(), CompareVec2I());
        auto same = [](const Vec2I& a, const Vec2I& b) { return a.x == b.x && a.y == b.y; };
        points_.erase(std::unique(points_.begin(), points_.end(), same), points_.end());
    }
    sorted_ = true;
}

// Points that crowd their bounding box (a fill, a thick stroke) are ordered
// through a bit per cell of the box, column by column, in linear time.
bool PointSet::normalizeDense() {
    int minX = points_[0].x, maxX = minX, minY = points_[0].y, maxY = minY;
    for (const Vec2I& p : points_) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    std::uint64_t columns = (std::uint64_t)((std::int64_t)maxX - minX + 1);
    std::uint64_t rows = (std::uint64_t)((std::int64_t)maxY - minY + 1);
    // Returning here leaves points_ untouched for the ordinary sort. 5000 points in a 200 by 200
    // box still pass, since 40000 cells do not exceed 8 * 5000.
    if (points_.size() < 4096 || columns * rows > 8 * (std::uint64_t)points_.size()) return false;
    std::vector<std::uint64_t> bits((columns * rows + 63) / 64, 0);
    for (const Vec2I& p : points_) {
        // Counting down a column before moving to the next makes ascending bits follow the sort
        // order, and repeated points share a bit. With minX 10, minY 20 and 5 rows, (12, 23) is
        // cell 2 * 5 + 3 = 13, and 13 / 5 = 2 with 13 % 5 = 3 leads back to it.
        std::uint64_t n = (std::uint64_t)(p.x - minX) * rows + (std::uint64_t)(p.y - minY);
        bits[n >> 6] |= std::uint64_t(1) << (n & 63);
    }
    points_.clear();
    for (std::uint64_t word = 0; word < bits.size(); ++word) {
        // Each step clears the lowest set bit, and the loop ends at zero, for which
        // __builtin_ctzll is undefined.
        for (std::uint64_t set = bits[word]; set; set &= set - 1) {
            std::uint64_t n = word * 64 + (std::uint64_t)__builtin_ctzll(set);
            points_.push_back({minX + (int)(n / rows), minY + (int)(n % rows)});
        }
    }
    return true;
}

std::size_t PointSet::size() {
    normalize();
    return points_.size();
}

// f must not add to this set or clear it, as the loop walks points_ itself.
void PointSet::forEach(const std::function<void(int, int)>& f) {
    normalize();
    for (const Vec2I& p : points_) f(p.x, p.y);
}

AssetPaintable* CommandPaint::paintable(Asset* asset) { return static_cast<AssetPaintable*>(asset); }

bool CommandPaint::inside(AssetPaintable* asset, int x, int y) {
    return x >= 0 && y >= 0 && x < asset->getWidth() && y < asset->getHeight();
}

void CommandPaint::begin(Asset* asset, int, int) { penSize_ = paintable(asset)->getPenSize(); }

void CommandPaint::end(Asset* asset) {
    markPoints(asset, false);
    Command::end(asset);
}

void CommandPaint::plot(Asset* asset, int x, int y, std::function<void(int, int)> f) {
    AssetPaintable* canvas = paintable(asset);
    // A pen wider than twice the asset covers it from any point inside, so
    // a huge, negative or NaN size never walks more than that square.
    long long limit = 2LL * std::max(canvas->getWidth(), canvas->getHeight()) + 1;
    // The negated test also catches NaN, which gives 0 and so no cells. Fractions are dropped, and
    // an even pen leans towards lower coordinates: 3.7 covers x - 1 to x + 1, while 4 covers x - 2
    // to x + 1.
    long long s = !(penSize_ >= 1.0f) ? 0 : penSize_ >= (float)limit ? limit : (long long)penSize_;
    long long a = s / 2, b = s - a;
    for (long long row = y - a; row < y + b; ++row)
        for (long long column = x - a; column < x + b; ++column) f((int)column, (int)row);
}

void CommandPaint::foreach(int width, int height, std::function<void(int, int)> f) {
    points_.forEach([&](int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) f(x, y);
    });
}

void CommandPaint::addPen(Asset* asset, int x, int y, bool mark) {
    AssetPaintable* canvas = paintable(asset);
    plot(asset, x, y, [&](int px, int py) {
        if (!inside(canvas, px, py)) return;
        points_.add({px, py});
        if (mark) canvas->setMarkPixel(px, py, true);
    });
}

void CommandPaint::markPoints(Asset* asset, bool value) {
    AssetPaintable* canvas = paintable(asset);
    foreach(canvas->getWidth(), canvas->getHeight(), [&](int x, int y) { canvas->setMarkPixel(x, y, value); });
}

void CommandPaint::repaint(Image* image) {
    foreach(image->width(), image->height(), [&](int x, int y) { image->set(x, y, colourIndex_); });
}

// undo walks the records forwards, so a pixel must be recorded only once: a second record would
// hold the painted value and be restored last.
void CommandPaint::record(Image* image, int x, int y, int value) {
    int old = 0;
    image->get(x, y, old);
    records_.push_back({x, y, old});
    image->set(x, y, value);
}

Image* CommandPaint::beginFirstPaint(Asset* asset) {
    AssetPaintable* canvas = paintable(asset);
    Image* image = canvas->getFrame(frameIndex_);
    if (!image) return nullptr;
    if (applied_) {
        repaint(image);
        return nullptr;
    }
    // Set only after the frame was found, so a redo without a frame leaves the first paint still
    // to be done.
    applied_ = true;
    colourIndex_ = canvas->getSelectedPaletteIndex();
    return image;
}

int CommandPaint::redo(Asset* asset) {
    Image* image = beginFirstPaint(asset);
    if (!image) return frameIndex_;
    foreach(image->width(), image->height(), [&](int x, int y) { record(image, x, y, colourIndex_); });
    return frameIndex_;
}

int CommandPaint::undo(Asset* asset) {
    Image* image = paintable(asset)->getFrame(frameIndex_);
    if (!image) return frameIndex_;
    for (const Record& r : records_) image->set(r.x, r.y, r.value);
    return frameIndex_;
}

int CommandPencil::redo(Asset* asset) {
    int answer = CommandPaint::redo(asset);
    last_ = {-1, -1};
    return answer;
}

void CommandPencil::update(Asset* asset, int x, int y) {
    AssetPaintable* canvas = paintable(asset);
    // With the last point outside, as at the start of a stroke or on coming back into the asset,
    // nothing is drawn and only the position is kept.
    if (inside(canvas, last_.x, last_.y)) {
        shapes::line(last_.x, last_.y, x, y, [&](int px, int py) {
            if (inside(canvas, px, py)) addPen(asset, px, py, true);
        });
    }
    last_ = {x, y};
}

void CommandShape::begin(Asset* asset, int x, int y) {
    CommandPaint::begin(asset, x, y);
    start_ = {x, y};
}

void CommandShape::update(Asset* asset, int x, int y) {
    // The old marks must go while points_ still tells where they are.
    markPoints(asset, false);
    end_ = {x, y};
    points_.clear();
    trace(asset);
    markPoints(asset, true);
}

void CommandShape::traceWith(Asset* asset, int (*shape)(int, int, int, int, const shapes::Plot&)) {
    shape(start_.x, start_.y, end_.x, end_.y, [&](int x, int y) { addPen(asset, x, y, false); });
}

namespace {

// Halves a doubled coordinate towards the doubled centre c.
int halve(int value, int c) { return value <= c ? (int)std::floor(value / 2.0) : (int)std::ceil(value / 2.0); }

}  // namespace

// Works in doubled coordinates so that the centre may fall between two pixels. From 2 to 5 the
// doubled centre is 7 and the doubled radius 3, spanning 4 to 10, which halves back to 2 to 5.
void CommandShape::traceDoubled(Asset* asset, int (*shape)(int, int, int, int, const shapes::Plot&)) {
    AssetPaintable* canvas = paintable(asset);
    int cx = start_.x + end_.x, cy = start_.y + end_.y;
    auto cell = [&](int X, int Y) {
        // Odd values round away from the centre: with a doubled centre of 7, 5 becomes 2 and 9
        // becomes 5.
        int x = halve(X, cx), y = halve(Y, cy);
        if (inside(canvas, x, y)) points_.add({x, y});
    };
    shape(cx, cy, std::abs(end_.x - start_.x), std::abs(end_.y - start_.y),
          [&](int X, int Y) { plot(asset, X, Y, cell); });
}

void CommandFill::range(int x0, int y0, int x1, int y1) {
    min_ = {std::min(x0, x1), std::min(y0, y1)};
    max_ = {std::max(x0, x1), std::max(y0, y1)};
}

// The base begin is not called: a size of 1 makes plot yield just the cell itself, whatever pen
// the asset has.
void CommandFill::begin(Asset*, int x, int y) {
    penSize_ = 1.0f;
    seed_ = {x, y};
}

int CommandFill::redo(Asset* asset) {
    Image* image = beginFirstPaint(asset);
    if (!image) return frameIndex_;
    AssetPaintable* canvas = paintable(asset);
    points_.clear();
    // Four times -1 means no limits, passed on as null pointers.
    bool whole = min_.x == -1 && min_.y == -1 && max_.x == -1 && max_.y == -1;
    // Colours are matched on the selected frame, while record writes to the frame at frameIndex_.
    // Without a selected frame every pixel reads as 0.
    Image* tested = canvas->getFrame(canvas->getSelectedFrameIndex());
    int target = 0;
    if (tested) tested->get(seed_.x, seed_.y, target);
    auto get = [tested](int x, int y) {
        int value = 0;
        if (tested) tested->get(x, y, value);
        return value;
    };
    auto paint = [&](int x, int y) {
        points_.add({x, y});
        record(image, x, y, colourIndex_);
    };
    shapes::fill(seed_.x, seed_.y, canvas->getWidth(), canvas->getHeight(), whole ? nullptr : &min_.x,
                 whole ? nullptr : &min_.y, whole ? nullptr : &max_.x, whole ? nullptr : &max_.y, target,
                 colourIndex_, get, [&](int x, int y) { plot(asset, x, y, paint); });
    return frameIndex_;
}
