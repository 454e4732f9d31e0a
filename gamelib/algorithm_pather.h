#pragma once
// The path finder of PATHER values: the cheapest eight-way path between two
// cells of a rectangle, each cell costing its entry from a cost grid the
// script fills, from a script routine, or 1.0. Plugins call the object
// through its virtual table: never reorder, insert or remove a member.
#include <functional>
#include <list>
#include <vector>

#include "complex_values.h"
#include "lmp_types.h"

constexpr int PATH_OUT_OF_MEMORY = 3;
constexpr int PATH_REFUSED = 4;

class PathResolver {
public:
    virtual ~PathResolver() = default;
    virtual void setDiagonalCost(float cost) = 0;
    // False without a cost grid or outside the rectangle; *out is 0 then.
    virtual bool get(int x, int y, float* out) const = 0;
    // Makes the cost grid (every cell 1.0) on the first call; false outside
    // the rectangle or when the grid cannot be made.
    virtual bool set(int x, int y, float cost) = 0;
    // Appends the found path to path (0 solved, 1 no path, 2 start is end,
    // PATH_OUT_OF_MEMORY when the search could not get its memory).
    virtual int solve(int x0, int y0, int x1, int y1, const std::function<float(int, int)>& cost,
                      std::list<Vec2I>& path, float* totalCost) = 0;
    // Forgets the remembered paths and neighbour costs and drops the grid.
    virtual void clear() = 0;
};

// Null when the memory cannot be had. The corners may come in any order.
PathResolver* algorithm_path_resolver_create(int x0, int y0, int x1, int y1);
void algorithm_path_resolver_destroy(PathResolver* resolver);

bool path_resolver_contains(const PathResolver* resolver, int x, int y);
// While a search runs the object refuses another search and CLEAR, which
// would change or free what the search stands on: true then, and the
// running search ends as PATH_REFUSED, its kept paths and costs dropped.
bool path_resolver_refuse_if_busy(PathResolver* resolver);

// FIND's search, costing cells through routine when it holds one (called
// with the cursor l); the cells of the path are appended in order.
int path_resolver_find(PathResolver* resolver, int x0, int y0, int x1, int y1, lm_interpreter_t* s, void** l,
                       const LMPRoutine& routine, std::vector<Vec2I>* path);
