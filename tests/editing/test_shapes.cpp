// The shapes' points in their exact order, through recording callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shapes.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Keeps the points in call order, repeats included. The callback holds a pointer to this object,
// so the recorder must stay in place while it is used.
struct Recorder {
    Points points;
    shapes::Plot plot() {
        return [this](int x, int y) { points.emplace_back(x, y); };
    }
};

// The meaning of the four numbers depends on the shape: two corners or end points for line and
// box, centre and radii for the ellipses. answer is the number of plot calls, or -1 for a negative
// radius.
struct ShapeCase {
    const char* name;
    int (*shape)(int, int, int, int, const shapes::Plot&);
    int a, b, c, d;
    Points expected;
    int answer;
};

class ShapeTable : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTable, PlotsPointsInOrder) {
    const ShapeCase& sc = GetParam();
    Recorder r;
    EXPECT_EQ(sc.shape(sc.a, sc.b, sc.c, sc.d, r.plot()), sc.answer);
    // Comparing the vectors checks order and repeats, which comparing sets of cells would miss.
    EXPECT_EQ(r.points, sc.expected);
}

// A count of calls is not a count of cells: a box one row high plots its top and bottom edge on
// the same four cells, giving 8. The last argument turns each name into part of the test name, so
// names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTable,
    ::testing::Values(
        ShapeCase{"line", shapes::line, 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}, 4},
        ShapeCase{"lineReversed", shapes::line, 3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}, 4},
        ShapeCase{"lineDot", shapes::line, 5, 5, 5, 5, {{5, 5}}, 1},
        ShapeCase{"lineSteep", shapes::line, 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}, 4},
        ShapeCase{"box", shapes::box, 2, 5, 0, 3,
                  {{0, 5}, {0, 3}, {1, 5}, {1, 3}, {2, 5}, {2, 3}, {2, 4}, {0, 4}}, 8},
        ShapeCase{"boxOneRow", shapes::box, 0, 0, 3, 0,
                  {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}}, 8},
        ShapeCase{"boxFill", shapes::boxFill, 1, 1, 0, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 4},
        ShapeCase{"ellipseUnit", shapes::ellipse, 0, 0, 1, 1,
                  {{0, 1}, {0, 1}, {0, -1}, {0, -1}, {-1, 0}, {1, 0}}, 6},
        ShapeCase{"ellipseFlat", shapes::ellipse, 4, 4, 0, 2, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}, 5},
        ShapeCase{"ellipseNegative", shapes::ellipse, 0, 0, -1, 2, {}, -1},
        ShapeCase{"ellipseFillNegative", shapes::ellipseFill, 0, 0, 2, -1, {}, -1},
        ShapeCase{"ellipseFill", shapes::ellipseFill, 0, 0, 2, 1,
                  {{0, 1}, {0, -1}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of an ellipse's cells as '#' and '.', top row first, over its
// bounding box.
std::vector<std::string> picture(const Points& points, int rx, int ry) {
    // A radius r spans 2r + 1 cells. Adding the radius turns a coordinate into an index: with ry =
    // 2, y = -2 lands in row 0.
    std::vector<std::string> rows(2 * ry + 1, std::string(2 * rx + 1, '.'));
    for (auto [x, y] : points) {
        EXPECT_TRUE(x >= -rx && x <= rx && y >= -ry && y <= ry) << x << "," << y;
        // The expectation above reports a stray point but does not stop the test, so the same
        // check is needed to keep the write inside the rows.
        if (x >= -rx && x <= rx && y >= -ry && y <= ry) rows[y + ry][x + rx] = '#';
    }
    return rows;
}

void expectFourWaySymmetric(const Points& points) {
    // The set removes repeated points. Mirroring each cell in both axes is meaningful only for a
    // shape centred on (0, 0).
    std::set<std::pair<int, int>> cells(points.begin(), points.end());
    for (auto [x, y] : cells) {
        EXPECT_TRUE(cells.count({-x, y}) && cells.count({x, -y})) << x << "," << y;
    }
}

TEST(Ellipse, WideAndTallOutlinesAndFills) {
    struct Case {
        int rx, ry;
        bool filled;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {3, 2, false, {"..###..", ".#...#.", "#.....#", ".#...#.", "..###.."}},
        {2, 3, false, {"..#..", ".#.#.", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        // The fill decides the two halves of a pass apart, so its top row
        // is narrower than the outline's.
        {3, 2, true, {"...#...", ".#####.", "#######", ".#####.", "...#..."}},
        {2, 3, true, {"..#..", ".###.", "#####", "#####", "#####", ".###.", "..#.."}},
    };
    for (const Case& c : cases) {
        Recorder r;
        int answer = c.filled ? shapes::ellipseFill(0, 0, c.rx, c.ry, r.plot())
                              : shapes::ellipse(0, 0, c.rx, c.ry, r.plot());
        // The answer counts each call, including those that hit the same cell again.
        EXPECT_EQ(answer, (int)r.points.size());
        EXPECT_EQ(picture(r.points, c.rx, c.ry), c.rows) << c.rx << "x" << c.ry << (c.filled ? " filled" : "");
        expectFourWaySymmetric(r.points);
    }
}

// A w × h grid of values the fill reads and writes, recording each set.
struct Grid {
    int w, h;
    // Stored row by row, so (x, y) is at y * w + x.
    std::vector<int> cells;
    Points sets;
    // Shows whether a fill gave up before reading a cell.
    int gets = 0;
    // When false, set still records the point but leaves the cell as it was.
    bool writes = true;

    Grid(int w, int h, std::vector<int> values) : w(w), h(h), cells(std::move(values)) {}
    shapes::Get get() {
        return [this](int x, int y) {
            ++gets;
            // The index is not checked, so the fill itself must keep its coordinates inside the
            // grid.
            return cells[y * w + x];
        };
    }
    shapes::Plot set(int value) {
        return [this, value](int x, int y) {
            sets.emplace_back(x, y);
            if (writes) cells[y * w + x] = value;
        };
    }
    int fill(int x, int y, const int* maxX = nullptr, int target = 0, int replacement = 9) {
        // The four pointers are optional bounds, and null leaves that side to the grid's edge. The
        // replacement goes in twice: once for the fill to compare with the target, once for the
        // callback that writes it.
        return shapes::fill(x, y, w, h, nullptr, nullptr, maxX, nullptr, target, replacement, get(), set(replacement));
    }
};

TEST(Fill, CoversTheConnectedStretch) {
    Grid all(3, 3, std::vector<int>(9, 0));
    EXPECT_EQ(all.fill(1, 1), 9);
    EXPECT_EQ(all.cells, std::vector<int>(9, 9));
    // The row of the starting point comes first, from left to right, then the row above and then
    // the row below.
    EXPECT_EQ(all.sets, (Points{{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}}));

    Grid wall(3, 3, {0, 1, 0, 0, 1, 0, 0, 1, 0});
    // The middle column of ones cuts the grid in two, so only the left column is filled.
    EXPECT_EQ(wall.fill(0, 1), 3);
    EXPECT_EQ(wall.sets, (Points{{0, 1}, {0, 0}, {0, 2}}));

    // Diagonal neighbours are not connected.
    Grid diagonal(3, 3, {0, 1, 0, 1, 0, 1, 0, 1, 0});
    EXPECT_EQ(diagonal.fill(1, 1), 1);

    int maxX = 1;
    Grid bounded(3, 3, std::vector<int>(9, 0));
    // The bound is inclusive: maxX = 1 allows columns 0 and 1, two cells in each of three rows.
    EXPECT_EQ(bounded.fill(0, 0, &maxX), 6);
    EXPECT_EQ(bounded.cells, (std::vector<int>{9, 9, 0, 9, 9, 0, 9, 9, 0}));
}

TEST(Fill, AnswersZeroForNothingToDo) {
    Grid same(3, 3, std::vector<int>(9, 0));
    // Target and replacement are equal, so the fill returns before reading anything. Starting
    // points outside the grid do the same.
    EXPECT_EQ(same.fill(1, 1, nullptr, 0, 0), 0);
    EXPECT_EQ(same.gets, 0);
    EXPECT_EQ(same.fill(3, 0), 0);
    EXPECT_EQ(same.fill(0, -1), 0);
    EXPECT_EQ(same.gets, 0);
    Grid other(3, 3, std::vector<int>(9, 5));
    EXPECT_EQ(other.fill(1, 1), 0);
    // Here one read is needed to find that the starting cell holds 5 and not the target 0.
    EXPECT_EQ(other.gets, 1);
}

// A set that writes nothing (a value the picture cannot hold, or a fill
// that reads one picture and paints another) still ends, each point set
// once.
TEST(Fill, EndsWhenSetChangesNothing) {
    Grid grid(4, 4, {0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    grid.writes = false;
    // Four of the sixteen cells are walls and the other twelve are connected. With writes off they
    // keep reading as 0, so the fill has to remember for itself where it has been.
    EXPECT_EQ(grid.fill(0, 0), 12);
    std::set<std::pair<int, int>> unique(grid.sets.begin(), grid.sets.end());
    EXPECT_EQ(unique.size(), grid.sets.size());
    for (auto [x, y] : grid.sets) EXPECT_EQ(grid.cells[y * 4 + x], 0);
}

}  // namespace
