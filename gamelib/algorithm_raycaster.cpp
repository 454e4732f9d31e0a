/*
 * Steps a ray through a tile grid, one border crossing at a time, to find where it first meets a
 * blocking tile. Both solve forms wrap their source, a layer with the mask or a script routine, in
 * a TileTest and pass it to traverse, which does the geometry without knowing which source
 * answers. Mask, tile size and offset stay in the object between calls, so they must be set before
 * solving.
 */
#include "algorithm_raycaster.h"

#include <algorithm>
#include <cmath>

#include "algorithm_tiles.h"

namespace {

// Starts this far from the origin, in tiles, give no hit: the traversal's
// tile numbers stay far inside the int range.
constexpr float farthest_tile = 1073741824.0f;

class RayCasterImpl final : public RayCaster {
public:
    unsigned mask() const override { return mask_; }
    void mask(unsigned value) override { mask_ = value; }
    Vec2I tileSize() const override { return tileSize_; }
    void tileSize(const Vec2I& value) override { tileSize_ = value; }
    Vec2F offset() const override { return offset_; }
    void offset(const Vec2F& value) override { offset_ = value; }

    bool solve(const Vec2F& from, const Vec2F& direction, DriverLayer* layer, Vec2F& hit, Vec2I& tile) override {
        return traverse(from, direction, TileTest::layer(layer, mask_), hit, tile);
    }

    bool solve(const Vec2F& from, const Vec2F& direction, void* cursor, LMPRoutine& routine, Vec2F& hit,
               Vec2I& tile) override {
        if (routine.empty()) return false;
        return traverse(from, direction, TileTest::routine(routine.bas(), (void**)cursor, routine), hit, tile);
    }

private:
    bool traverse(const Vec2F& from, const Vec2F& direction, const TileTest& test, Vec2F& hit, Vec2I& tile) const;

    // Bit 0 is left out by default, so a cell value of 1 does not block while 2 does.
    unsigned mask_ = 0xFFFFFFFEu;
    Vec2I tileSize_{8, 8};
    Vec2F offset_{0.0f, 0.0f};
};

// The distance along the ray between two borders of one axis; infinite
// along an axis the ray does not cross.
float border_spacing(float n, int side) { return n == 0.0f ? INFINITY : std::fabs(1.0f / n) * (float)side; }

// Settings are read once: the tile routine may change them while the ray
// is traversed.
bool RayCasterImpl::traverse(const Vec2F& from, const Vec2F& direction, const TileTest& test, Vec2F& hit,
                             Vec2I& tile) const {
    const Vec2I size = tileSize_;
    const Vec2F offset = offset_;
    if (size.x < 1 || size.y < 1 || (direction.x == 0.0f && direction.y == 0.0f)) return false;
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Squares that overflow to infinity or underflow to zero leave no usable direction; the
    // negated test refuses NaN too.
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    Vec2F n{direction.x / len, direction.y / len};
    float maxLen = std::min(len, 512.0f);
    Vec2F p{from.x - offset.x, from.y - offset.y};
    Vec2F g{p.x / (float)size.x, p.y / (float)size.y};
    // NaN fails this test as well, which matters because converting it to int below would be
    // undefined.
    if (!(std::fabs(g.x) < farthest_tile && std::fabs(g.y) < farthest_tile)) return false;
    Vec2I at{(int)g.x, (int)g.y};
    // Bounds the loop when nothing blocks: a 20 pixel ray over 8 × 8 tiles gets 2 * 2 = 4 steps.
    int stepLimit = 2 * (int)(maxLen / (float)std::min(size.x, size.y));
    Vec2F delta{border_spacing(n.x, size.x), border_spacing(n.y, size.y)};
    int stepX = n.x < 0.0f ? -1 : 1, stepY = n.y < 0.0f ? -1 : 1;
    // Pixels along the ray to the first border on each axis; an infinite value keeps the loop from
    // stepping along an axis the ray does not cross.
    float sideX = n.x < 0.0f ? (g.x - (float)at.x) * delta.x : ((float)(at.x + 1) - g.x) * delta.x;
    float sideY = n.y < 0.0f ? (g.y - (float)at.y) * delta.y : ((float)(at.y + 1) - g.y) * delta.y;
    float adjustX = n.x < 0.0f ? 1.0f : 0.0f, adjustY = n.y < 0.0f ? 1.0f : 0.0f;
    bool lastSideX = true, blocked = false;
    for (int steps = 0; steps < stepLimit && !blocked; ++steps) {
        if (sideY > sideX) {
            at.x += stepX;
            sideX += delta.x;
            lastSideX = true;
        } else {
            at.y += stepY;
            sideY += delta.y;
            lastSideX = false;
        }
        // Asked only after a step, so the tile the ray starts in is not tested.
        blocked = test.blocks(at.x, at.y);
    }
    float dist = 0.0f;
    if (size.x == size.y) {
        // Measured to the border crossed last, in tiles. With 8 × 8 tiles, p.x = 4 and a ray going
        // right, blocking column 3 gives t = 3 - 0.5 = 2.5, dist = 20 and hit.x = 24, then 23
        // after the pixel is taken off.
        float t = lastSideX ? (((float)at.x - g.x) + adjustX) / n.x : (((float)at.y - g.y) + adjustY) / n.y;
        dist = t * (float)size.x;
        hit = Vec2F{p.x + n.x * dist, p.y + n.y * dist};
        // One pixel before the border on each axis the ray moves along
        // positively.
        if (n.x > 0.0f) hit.x -= 1.0f;
        if (n.y > 0.0f) hit.y -= 1.0f;
    } else {
        // Tiles that are not square use the distance to the blocking tile's centre, laid off along
        // the ray, so hit need not lie on a border.
        float cx = ((float)at.x + 0.5f) * (float)size.x - p.x, cy = ((float)at.y + 0.5f) * (float)size.y - p.y;
        dist = std::sqrt(cx * cx + cy * cy);
        hit = Vec2F{p.x + n.x * dist, p.y + n.y * dist};
    }
    tile = at;
    return blocked && dist < maxLen;
}

}  // namespace

RayCaster* algorithm_ray_caster_create(void) { return lmp_new<RayCasterImpl>(); }

void algorithm_ray_caster_destroy(RayCaster* caster) {
    auto* impl = static_cast<RayCasterImpl*>(caster);
    lmp_delete(impl);
}
