#pragma once
// The integer points of the painting tools' shapes, handed one by one to a
// callback. Each answers how many times it called its plot (or set)
// callback, repeated points counted each time, or -1 for a negative radius.
#include <functional>

namespace shapes {

using Plot = std::function<void(int, int)>;
using Get = std::function<int(int, int)>;

// Corners in any order; both end points always plotted, the first first.
int line(int x0, int y0, int x1, int y1, const Plot& plot);
int box(int x0, int y0, int x1, int y1, const Plot& plot);
int boxFill(int x0, int y0, int x1, int y1, const Plot& plot);
// Centre and radii.
int ellipse(int x, int y, int rx, int ry, const Plot& plot);
int ellipseFill(int x, int y, int rx, int ry, const Plot& plot);
// Scanline flood fill, 4-connected, from seed (x, y) over a w × h area,
// optionally bounded (inclusive) by the non-null bounds. Sets each point
// whose value is target at most once, even when set leaves it unchanged;
// answers 0 without calling anything when target equals replacement.
int fill(int x, int y, int w, int h, const int* minX, const int* minY, const int* maxX, const int* maxY,
         int target, int replacement, const Get& get, const Plot& set);

}  // namespace shapes
