#include "algorithm_walker.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "algorithm_tiles.h"

namespace {

// The fixed geometry: an 8 × 8 box over 8 × 8 tiles.
constexpr int tile_side = 8;
constexpr float half_box = 4.0f;
// Positions, motions and offsets this large give no result, which keeps
// every tile number and length far inside the int range.
constexpr float farthest = 268435456.0f;

template <typename T>
int tile_of(T v) {
    return (int)std::floor(v / (T)tile_side);
}

// What one axis allows: the motion along it and the side push its two
// probes leave for a corner slide (positive when the first probe, above or
// left of the centre, was blocked).
template <typename T>
struct AxisAnswer {
    T moved;
    T push;
};

// Blocks(along, across) asks the tile at those tile numbers on this axis.
// The leading edge is probed at two points 2.999 pixels either side of the
// centre; a blocked probe pulls the motion back to the tile's border.
template <typename T, typename Blocks>
AxisAnswer<T> axis_pass(T motion, T along, T across, int slideLimit, const Blocks& blocks) {
    if (motion == 0) return {0, 0};
    bool forward = motion > 0;
    T edge = forward ? along + (T)half_box : along - (T)half_box;
    int line = tile_of(edge);
    T probes[2] = {across - (T)2.999, 0};
    probes[1] = probes[0] + (T)5.998;
    T penetration = 0, push = 0;
    int blocked = 0;
    for (int i = 0; i < 2; ++i) {
        if (!blocks(line, tile_of(probes[i]))) continue;
        T border = (T)line * tile_side + (forward ? 0 : tile_side);
        T depth = border - edge;
        penetration = forward ? std::min(penetration, depth) : std::max(penetration, depth);
        T sideways = std::fabs(std::trunc(depth));
        push += i == 0 ? sideways : -sideways;
        ++blocked;
    }
    // Pulled back to less than a whole pixel, or past the start, the motion
    // stops; an unblocked one is kept as asked, however small.
    T moved = motion + penetration;
    if (blocked > 0 && (std::trunc(moved) == 0 || (moved > 0) != forward)) moved = 0;
    if (blocked * 5 > slideLimit) push = 0;
    return {moved, push};
}

// The nudge round a corner of a motion along one axis that was stopped:
// towards the free side, to line the box up with the centre's tile, at
// most as far as the motion's whole pixels.
template <typename T, typename Blocks>
T corner_shift(T motion, T along, T across, T push, const Blocks& blocks) {
    if (push == 0) return 0;
    int line = tile_of(motion > 0 ? along + (T)half_box : along - (T)half_box);
    int row = tile_of(across);
    if (blocks(line, row)) return 0;
    T shift = push > 0 ? (T)row * tile_side - (across - (T)half_box)
                       : (T)row * tile_side + tile_side - (across + (T)half_box);
    T limit = std::fabs(std::trunc(motion));
    if (std::fabs(std::trunc(shift)) > limit) shift = shift > 0 ? limit : (shift < 0 ? -limit : 0);
    return shift;
}

// Both passes test the requested destination; neither uses the other's
// answer. Answers 10 × |out|, truncated: 0 means no move worth making.
template <typename T>
int tend(const Vec2F& from, const Vec2F& motion, const Vec2F& offset, const TileTest& test, Vec2F& out,
         int slideLimit) {
    if (motion.x == 0 && motion.y == 0) {
        out = Vec2F{0, 0};
        return 0;
    }
    T cx = (T)from.x + (T)half_box + (T)motion.x - (T)offset.x;
    T cy = (T)from.y + (T)half_box + (T)motion.y - (T)offset.y;
    auto across_x = [&test](int col, int row) { return test.blocks(col, row); };
    auto across_y = [&test](int row, int col) { return test.blocks(col, row); };
    AxisAnswer<T> h = axis_pass<T>((T)motion.x, cx, cy, slideLimit, across_x);
    AxisAnswer<T> v = axis_pass<T>((T)motion.y, cy, cx, slideLimit, across_y);
    if (slideLimit != 0 && motion.y == 0 && h.moved == 0)
        out = Vec2F{0, (float)corner_shift<T>((T)motion.x, cx, cy, h.push, across_x)};
    else if (slideLimit != 0 && motion.x == 0 && v.moved == 0)
        out = Vec2F{(float)corner_shift<T>((T)motion.y, cy, cx, v.push, across_y), 0};
    else
        out = Vec2F{(float)h.moved, (float)v.moved};
    double length = std::sqrt((double)out.x * out.x + (double)out.y * out.y);
    return (int)std::min(10.0 * length, (double)INT_MAX);
}

// Two numbers agree when both are 0, or neither is and their signs match.
bool agree(float a, float b) { return (a == 0) == (b == 0) && (a > 0) == (b > 0); }

bool within(const Vec2F& v) { return std::fabs(v.x) < farthest && std::fabs(v.y) < farthest; }

class WalkResolverImpl final : public WalkResolver {
public:
    unsigned mask() const override { return mask_; }
    void mask(unsigned value) override { mask_ = value; }
    Vec2I objectSize() const override { return objectSize_; }
    void objectSize(const Vec2I& value) override { objectSize_ = value; }
    Vec2I tileSize() const override { return tileSize_; }
    void tileSize(const Vec2I& value) override { tileSize_ = value; }
    Vec2F offset() const override { return offset_; }
    void offset(const Vec2F& value) override { offset_ = value; }

    bool solve(const Vec2F& from, const Vec2F& motion, DriverLayer* layer, Vec2F& out, int slideLimit) override {
        return resolve(from, motion, TileTest::layer(layer, mask_), out, slideLimit);
    }

    bool solve(const Vec2F& from, const Vec2F& motion, void* cursor, LMPRoutine& routine, Vec2F& out,
               int slideLimit) override {
        if (routine.empty()) return false;
        return resolve(from, motion, TileTest::routine(routine.bas(), (void**)cursor, routine), out, slideLimit);
    }

private:
    // A slide that changed the motion's direction holds only when a second
    // run from the same start along the slide agrees with it. The offset is
    // read once: the tile routine may change it meanwhile.
    bool resolve(const Vec2F& from, const Vec2F& motion, const TileTest& test, Vec2F& out, int slideLimit) const {
        if (objectSize_.x < 1 || objectSize_.y < 1 || tileSize_.x < 1 || tileSize_.y < 1) return false;
        const Vec2F offset = offset_;
        if (!within(from) || !within(motion) || !within(offset)) return false;
        if (tend<float>(from, motion, offset, test, out, slideLimit) == 0) return false;
        if (slideLimit == 0 || (agree(motion.x, out.x) && agree(motion.y, out.y))) return true;
        Vec2F confirmed;
        if (tend<float>(from, out, offset, test, confirmed, slideLimit) == 0) return false;
        return agree(out.x, confirmed.x) && agree(out.y, confirmed.y);
    }

    unsigned mask_ = 0xFFFFFFFEu;
    Vec2I objectSize_{8, 8};
    Vec2I tileSize_{8, 8};
    Vec2F offset_{0.0f, 0.0f};
};

}  // namespace

WalkResolver* algorithm_walk_resolver_create(void) { return lmp_new<WalkResolverImpl>(); }

void algorithm_walk_resolver_destroy(WalkResolver* walker) {
    auto* impl = static_cast<WalkResolverImpl*>(walker);
    lmp_delete(impl);
}
