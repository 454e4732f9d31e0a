// The path finder checked against a plain Dijkstra search on random grids,
// its neighbour-cost cache counted, a rectangle too wide for 32-bit
// squares searched end to end, and the tile test's map-layer form (the one
// scripts cannot reach) with its mask, for the ray caster and the walker.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "driver_records.h"
#include "image.h"
#include "lib_algorithm.h"

namespace {

struct PatherDeleter {
    void operator()(PathResolver* p) const { algorithm_path_resolver_destroy(p); }
};
using Pather = std::unique_ptr<PathResolver, PatherDeleter>;

struct Grid {
    int width, height;
    std::vector<float> cost;  // < 0 blocks
    float at(int x, int y) const { return cost[(std::size_t)y * width + x]; }
};

Grid random_grid(unsigned seed, int width, int height, double walls) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Grid grid{width, height, std::vector<float>((std::size_t)width * height)};
    for (float& c : grid.cost) c = unit(random) < walls ? -1.0f : (float)(1 + (int)(unit(random) * 4));
    grid.cost[0] = 1.0f;
    return grid;
}

constexpr int steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// The cheapest cost from (0, 0) to every cell, each step costing the entered
// cell times diagonal for a diagonal step; infinity where unreachable.
std::vector<double> dijkstra(const Grid& grid, double diagonal) {
    std::vector<double> best(grid.cost.size(), INFINITY);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    best[0] = 0.0;
    open.push({0.0, 0});
    while (!open.empty()) {
        auto [g, n] = open.top();
        open.pop();
        if (g > best[n]) continue;
        int x = n % grid.width, y = n / grid.width;
        for (int i = 0; i < 8; ++i) {
            int nx = x + steps[i][0], ny = y + steps[i][1];
            if (nx < 0 || ny < 0 || nx >= grid.width || ny >= grid.height || grid.at(nx, ny) < 0) continue;
            double next = g + grid.at(nx, ny) * (i % 2 ? diagonal : 1.0);
            int m = ny * grid.width + nx;
            if (next < best[m]) {
                best[m] = next;
                open.push({next, m});
            }
        }
    }
    return best;
}

// The cost of a path as the pather reckons it, or -1 when a step is not
// one of the eight or enters a blocked cell.
double path_cost(const Grid& grid, const std::list<Vec2I>& path, double diagonal) {
    double total = 0.0;
    const Vec2I* previous = nullptr;
    for (const Vec2I& cell : path) {
        if (previous) {
            int dx = cell.x - previous->x, dy = cell.y - previous->y;
            if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0) || grid.at(cell.x, cell.y) < 0) return -1;
            total += grid.at(cell.x, cell.y) * (dx != 0 && dy != 0 ? diagonal : 1.0);
        }
        previous = &cell;
    }
    return total;
}

TEST(PathFinder, FindsTheCheapestPathOnRandomGrids) {
    // A diagonal cost of 1.5 keeps the straight-line estimate below every
    // true cost, so the search must match Dijkstra exactly.
    struct Case {
        unsigned seed;
        int width, height;
        double walls;
    } cases[] = {{1, 12, 9, 0.2}, {2, 30, 30, 0.3}, {3, 64, 16, 0.35}, {4, 40, 40, 0.0}, {5, 25, 50, 0.45}};
    for (const Case& c : cases) {
        Grid grid = random_grid(c.seed, c.width, c.height, c.walls);
        std::vector<double> best = dijkstra(grid, 1.5);
        Pather pather(algorithm_path_resolver_create(0, 0, c.width - 1, c.height - 1));
        pather->setDiagonalCost(1.5f);
        auto cost = [&grid](int x, int y) { return grid.at(x, y); };
        int solved = 0;
        for (int end = 1; end < (int)grid.cost.size(); end += 7) {
            int ex = end % c.width, ey = end / c.width;
            std::list<Vec2I> path;
            float total = -1.0f;
            int result = pather->solve(0, 0, ex, ey, cost, path, &total);
            SCOPED_TRACE(testing::Message() << "seed " << c.seed << " end " << ex << ", " << ey);
            if (std::isinf(best[end])) {
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(path.empty());
                continue;
            }
            ASSERT_EQ(result, 0);
            ++solved;
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.front().x, 0);
            EXPECT_EQ(path.front().y, 0);
            EXPECT_EQ(path.back().x, ex);
            EXPECT_EQ(path.back().y, ey);
            EXPECT_NEAR(path_cost(grid, path, 1.5), best[end], 1e-3);
            EXPECT_NEAR(total, best[end], 1e-3);
        }
        EXPECT_GT(solved, 0);
    }
}

// Two searches between the same cells must agree, the second answered from
// the kept path, and the cost routine is asked once per neighbour of each
// expanded cell until clear().
TEST(PathFinder, AsksEachCellsNeighboursOnceUntilCleared) {
    Grid grid = random_grid(7, 20, 20, 0.25);
    Pather pather(algorithm_path_resolver_create(0, 0, 19, 19));
    int calls = 0;
    auto cost = [&grid, &calls](int x, int y) {
        ++calls;
        return grid.at(x, y);
    };
    std::list<Vec2I> first, again, other, cleared;
    float total = 0.0f;
    ASSERT_EQ(pather->solve(0, 0, 19, 19, cost, first, &total), 0);
    int cold = calls;
    EXPECT_GT(cold, 0);
    ASSERT_EQ(pather->solve(0, 0, 19, 19, cost, again, &total), 0);
    EXPECT_EQ(calls, cold) << "the kept path answers without a search";
    EXPECT_EQ(again.size(), first.size());
    pather->solve(19, 19, 0, 0, cost, other, &total);
    EXPECT_LT(calls, 2 * cold) << "cells expanded before are not asked again";
    pather->clear();
    calls = 0;
    ASSERT_EQ(pather->solve(0, 0, 19, 19, cost, cleared, &total), 0);
    EXPECT_EQ(calls, cold) << "clear() forgets the neighbour costs";
    EXPECT_EQ(cleared.size(), first.size());
}

TEST(PathFinder, SearchesARectangleWiderThan32BitSquares) {
    // 65534 squared does not fit in 32 bits: the estimate is taken in
    // double, so the search runs straight along the row.
    Pather pather(algorithm_path_resolver_create(-32767, 0, 32767, 1));
    int calls = 0;
    auto cost = [&calls](int, int) {
        ++calls;
        return 1.0f;
    };
    std::list<Vec2I> path;
    float total = 0.0f;
    ASSERT_EQ(pather->solve(-32767, 0, 32767, 0, cost, path, &total), 0);
    EXPECT_EQ(path.size(), 65535u);
    EXPECT_FLOAT_EQ(total, 65534.0f);
    EXPECT_LE(calls, 8 * 65535 + 16) << "only the cells along the row are expanded";
}

TEST(PathFinder, CostGridCellsAndBounds) {
    Pather pather(algorithm_path_resolver_create(5, 5, 2, 3));
    float cost = -7.0f;
    EXPECT_FALSE(pather->get(2, 3, &cost)) << "no grid before the first set";
    EXPECT_EQ(cost, 0.0f);
    EXPECT_FALSE(pather->set(6, 3, 2.0f)) << "outside the rectangle";
    EXPECT_TRUE(pather->get(2, 3, &cost)) << "the failed set made the grid";
    EXPECT_EQ(cost, 1.0f);
    EXPECT_TRUE(pather->set(5, 5, 4.5f));
    EXPECT_TRUE(pather->get(5, 5, &cost));
    EXPECT_EQ(cost, 4.5f);
    EXPECT_FALSE(pather->get(1, 3, &cost));
    pather->clear();
    EXPECT_FALSE(pather->get(5, 5, &cost));
    Pather wide(algorithm_path_resolver_create(-32767, -32767, 32767, 32767));
    EXPECT_FALSE(wide->set(0, 0, 2.0f)) << "17 GB of grid is refused before allocating";
}

// A layer over a blank 4 × 3 picture of 8-bit cells.
class LayerTest : public testing::Test {
protected:
    void SetUp() override {
        image_ = image_create();
        ASSERT_TRUE(image_->loadBlank(4, 3, 8));
        layer_.image(image_);
    }
    void TearDown() override { image_destroy(image_); }
    void cell(int x, int y, int value) { image_->set(x, y, value); }

    Image* image_ = nullptr;
    DriverLayer layer_;
};

TEST_F(LayerTest, RayCasterBlocksOnMaskedCellValues) {
    RayCaster* caster = algorithm_ray_caster_create();
    cell(2, 0, 1);
    cell(3, 0, 2);
    Vec2F hit;
    Vec2I tile;
    struct Case {
        unsigned mask;
        bool met;
        int tileX;
    } cases[] = {{0xFFFFFFFEu, true, 3}, {1u, true, 2}, {0u, false, 0}, {4u, false, 0}};
    for (const Case& c : cases) {
        caster->mask(c.mask);
        bool met = caster->solve(Vec2F{4, 4}, Vec2F{100, 0}, &layer_, hit, tile);
        EXPECT_EQ(met, c.met) << "mask " << c.mask;
        if (met) {
            EXPECT_EQ(tile.x, c.tileX);
            EXPECT_EQ(tile.y, 0);
            EXPECT_FLOAT_EQ(hit.x, c.tileX * 8.0f - 1.0f);
            EXPECT_FLOAT_EQ(hit.y, 4.0f);
        }
    }
    caster->mask(0xFFFFFFFFu);
    EXPECT_FALSE(caster->solve(Vec2F{4, 12}, Vec2F{100, 0}, &layer_, hit, tile)) << "cells beyond the picture pass";
    EXPECT_FALSE(caster->solve(Vec2F{4, 4}, Vec2F{100, 0}, (DriverLayer*)nullptr, hit, tile));
    LMPRoutine none;
    EXPECT_FALSE(caster->solve(Vec2F{4, 4}, Vec2F{100, 0}, nullptr, none, hit, tile)) << "no routine, no hit";
    algorithm_ray_caster_destroy(caster);
}

TEST_F(LayerTest, WalkerStopsAtMaskedCells) {
    WalkResolver* walker = algorithm_walk_resolver_create();
    cell(3, 0, 2);
    Vec2F out;
    ASSERT_TRUE(walker->solve(Vec2F{15, 0}, Vec2F{2, 0}, &layer_, out, 5));
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    walker->mask(1u);
    ASSERT_TRUE(walker->solve(Vec2F{15, 0}, Vec2F{2, 0}, &layer_, out, 5));
    EXPECT_FLOAT_EQ(out.x, 2.0f) << "value 2 has no bit of mask 1";
    walker->mask(0xFFFFFFFEu);
    ASSERT_TRUE(walker->solve(Vec2F{16, 4}, Vec2F{2, 0}, &layer_, out, 5));
    EXPECT_FLOAT_EQ(out.x, 0.0f) << "the upper probe is blocked: slide down";
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    EXPECT_FALSE(walker->solve(Vec2F{16, 4}, Vec2F{2, 0}, &layer_, out, 0)) << "no slide limit, no slide";
    algorithm_walk_resolver_destroy(walker);
}

}  // namespace
