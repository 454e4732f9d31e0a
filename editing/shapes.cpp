#include "shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "complex_values.h"

namespace shapes {

int line(int x0, int y0, int x1, int y1, const Plot& plot) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    int err = dx > dy ? dx / 2 : -(dy / 2);
    int count = 0;
    for (;;) {
        plot(x0, y0);
        ++count;
        if (x0 == x1 && y0 == y1) return count;
        int e = err;
        if (e > -dx) err -= dy, x0 += sx;
        if (e < dy) err += dx, y0 += sy;
    }
}

int box(int x0, int y0, int x1, int y1, const Plot& plot) {
    int count = 0;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
        plot(x, y0);
        plot(x, y1);
        count += 2;
    }
    for (int y = std::min(y0, y1) + 1; y < std::max(y0, y1); ++y) {
        plot(x0, y);
        plot(x1, y);
        count += 2;
    }
    return count;
}

int boxFill(int x0, int y0, int x1, int y1, const Plot& plot) {
    int count = 0;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
            plot(x, y);
            ++count;
        }
    return count;
}

namespace {

// Plots (x ± dx, y ± dy), or the two points of row y when dy is 0.
int mirrored(int x, int y, int dx, int dy, const Plot& plot) {
    if (dy > 0) {
        plot(x - dx, y + dy);
        plot(x + dx, y + dy);
        plot(x - dx, y - dy);
        plot(x + dx, y - dy);
        return 4;
    }
    plot(x - dx, y);
    plot(x + dx, y);
    return 2;
}

// The run x - dx … x + dx on rows y + dy and y - dy, or on row y alone.
int runs(int x, int y, int dx, int dy, const Plot& plot) {
    int count = line(x - dx, y + dy, x + dx, y + dy, plot);
    if (dy > 0) count += line(x - dx, y - dy, x + dx, y - dy, plot);
    return count;
}

// One pass of the fixed-point stepping: h and i the two coordinates along
// the longer radius, j and k their scaled partners.
struct Step {
    int h, i, j, k;
};

// Walks the ellipse's first octant pair in 6-bit fixed point, calling pass
// for each step. major is the longer (or equal, for the second form) radius.
template <typename Pass>
void stepEllipse(int major, int minor, Pass pass) {
    long long ix = 0, iy = (long long)major * 64;
    for (;;) {
        Step s;
        s.h = (int)((ix + 32) >> 6);
        s.i = (int)((iy + 32) >> 6);
        s.j = (int)((long long)s.h * minor / major);
        s.k = (int)((long long)s.i * minor / major);
        pass(s);
        ix += iy / major;
        iy -= ix / major;
        if (!(s.i > s.h)) return;
    }
}

constexpr int UNSET = 0xFFFF;

template <typename Outline>
int ellipseWith(int x, int y, int rx, int ry, const Plot& plot, Outline outline) {
    if (rx < 0 || ry < 0) return -1;
    if (rx == 0) return line(x, y - ry, x, y + ry, plot);
    if (ry == 0) return line(x - rx, y, x + rx, y, plot);
    return outline();
}

}  // namespace

int ellipse(int x, int y, int rx, int ry, const Plot& plot) {
    return ellipseWith(x, y, rx, ry, plot, [&] {
        int oh = UNSET, oi = UNSET, oj = UNSET, ok = UNSET, count = 0;
        if (rx > ry) {
            stepEllipse(rx, ry, [&](const Step& s) {
                if ((s.k != ok && s.k != oj) || (s.j != oj && s.j != ok) || s.k != s.j) {
                    count += mirrored(x, y, s.h, s.k, plot);
                    ok = s.k;
                    count += mirrored(x, y, s.i, s.j, plot);
                    oj = s.j;
                }
            });
        } else {
            stepEllipse(ry, rx, [&](const Step& s) {
                if ((s.i != oi && s.i != oh) || (s.h != oh && s.h != oi && s.i != s.h)) {
                    count += mirrored(x, y, s.j, s.i, plot);
                    oi = s.i;
                    count += mirrored(x, y, s.k, s.h, plot);
                    oh = s.h;
                }
            });
        }
        return count;
    });
}

int ellipseFill(int x, int y, int rx, int ry, const Plot& plot) {
    return ellipseWith(x, y, rx, ry, plot, [&] {
        int oh = UNSET, oi = UNSET, oj = UNSET, ok = UNSET, count = 0;
        if (rx > ry) {
            stepEllipse(rx, ry, [&](const Step& s) {
                if (s.k != ok && s.k != oj) {
                    count += runs(x, y, s.h, s.k, plot);
                    ok = s.k;
                }
                if (s.j != oj && s.j != ok && s.k != s.j) {
                    count += runs(x, y, s.i, s.j, plot);
                    oj = s.j;
                }
            });
        } else {
            stepEllipse(ry, rx, [&](const Step& s) {
                if (s.i != oi && s.i != oh) {
                    count += runs(x, y, s.j, s.i, plot);
                    oi = s.i;
                }
                if (s.h != oh && s.h != oi && s.i != s.h) {
                    count += runs(x, y, s.k, s.h, plot);
                    oh = s.h;
                }
            });
        }
        return count;
    });
}

namespace {

struct FillArea {
    int w, h;
    const int *minX, *minY, *maxX, *maxY;

    bool inside(int px, int py) const {
        return px >= 0 && py >= 0 && px < w && py < h && (!minX || px >= *minX) && (!minY || py >= *minY) &&
               (!maxX || px <= *maxX) && (!maxY || py <= *maxY);
    }
};

// One bit per point of the area: a point once set is never set again, so
// the fill ends even where set leaves the value as it was.
class Visited {
public:
    explicit Visited(int w, int h) : w_(w), bits_(((std::uint64_t)w * (std::uint64_t)h + 63) / 64) {}
    bool operator()(int x, int y) const {
        std::uint64_t n = (std::uint64_t)y * (std::uint64_t)w_ + (std::uint64_t)x;
        return (bits_[n >> 6] >> (n & 63)) & 1;
    }
    void mark(int x, int y) {
        std::uint64_t n = (std::uint64_t)y * (std::uint64_t)w_ + (std::uint64_t)x;
        bits_[n >> 6] |= std::uint64_t(1) << (n & 63);
    }

private:
    int w_;
    std::vector<std::uint64_t> bits_;
};

}  // namespace

int fill(int x, int y, int w, int h, const int* minX, const int* minY, const int* maxX, const int* maxY,
         int target, int replacement, const Get& get, const Plot& set) {
    FillArea area{w, h, minX, minY, maxX, maxY};
    if (!area.inside(x, y) || target == replacement) return 0;
    // Within inside() w and h are positive, so the map's size fits 64 bits;
    // an area too large to map is refused before anything is read.
    if ((std::uint64_t)w * (std::uint64_t)h > (std::uint64_t)1 << 40) return 0;
    Visited visited(w, h);
    auto open = [&](int px, int py) { return area.inside(px, py) && get(px, py) == target && !visited(px, py); };
    std::deque<Vec2I> queue;
    queue.push_back({x, y});
    int count = 0;
    while (!queue.empty()) {
        Vec2I seed = queue.front();
        queue.pop_front();
        if (get(seed.x, seed.y) != target || visited(seed.x, seed.y)) continue;
        int west = seed.x - 1, east = seed.x + 1;
        while (open(west, seed.y)) --west;
        while (open(east, seed.y)) ++east;
        bool above = true, below = true;
        auto look = [&](int px, int py, bool& flag) {
            if (!area.inside(px, py)) return;
            if (flag) {
                if (get(px, py) == target && !visited(px, py)) {
                    queue.push_back({px, py});
                    flag = false;
                }
            } else {
                flag = get(px, py) != target || visited(px, py);
            }
        };
        for (int px = west + 1; px < east; ++px) {
            visited.mark(px, seed.y);
            set(px, seed.y);
            ++count;
            look(px, seed.y - 1, above);
            look(px, seed.y + 1, below);
        }
    }
    return count;
}

}  // namespace shapes
