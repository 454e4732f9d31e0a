#include "algorithm_pather.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "algorithm_tiles.h"
#include "path_search.h"

static_assert(sizeof(void*) == sizeof(std::uint64_t), "a cell's key fills a state pointer");

namespace {

// A cell is known to the search only as its key: x in the low 32 bits, y
// in the high 32 bits, both as signed 32-bit integers.
void* cell_key(int x, int y) {
    return (void*)(std::uintptr_t)((std::uint64_t)(std::uint32_t)y << 32 | (std::uint32_t)x);
}

Vec2I cell_of(void* key) {
    auto bits = (std::uint64_t)(std::uintptr_t)key;
    return Vec2I{(int)(std::int32_t)(std::uint32_t)bits, (int)(std::int32_t)(std::uint32_t)(bits >> 32)};
}

// East, south-east, south, south-west, west, north-west, north, north-east:
// straight and diagonal steps alternate.
constexpr int neighbour_steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// A cell cost at or below -0.00001, or not a number, blocks; one just below
// 0 counts as 0. The multiplier follows the same rule: a multiplier just
// below 0 would make loops of diagonal steps ever cheaper, and no search
// would end.
bool clamp_cost(double* c) {
    if (!(*c > -0.00001)) return false;
    if (*c < 0.0) *c = 0.0;
    return true;
}

class PathResolverImpl final : public PathResolver, public PathGraph {
public:
    PathResolverImpl(int x0, int y0, int x1, int y1)
        : x0_(x0 < x1 ? x0 : x1), y0_(y0 < y1 ? y0 : y1), x1_(x0 < x1 ? x1 : x0), y1_(y0 < y1 ? y1 : y0) {}

    ~PathResolverImpl() override {
        lmp_delete(solver_);
        lmp_push_mem((char*)grid_);
    }

    bool makeSolver() {
        solver_ = lmp_new<PathSearch>(this, 1024u, 6u, true);
        return solver_ != nullptr;
    }

    void setDiagonalCost(float cost) override { diagonal_ = cost; }

    bool get(int x, int y, float* out) const override {
        if (out) *out = 0.0f;
        if (!grid_ || !contains(x, y)) return false;
        if (out) *out = grid_[cellIndex(x, y)];
        return true;
    }

    bool set(int x, int y, float cost) override {
        if (!grid_ && !makeGrid()) return false;
        if (!contains(x, y)) return false;
        grid_[cellIndex(x, y)] = cost;
        return true;
    }

    int solve(int x0, int y0, int x1, int y1, const std::function<float(int, int)>& cost, std::list<Vec2I>& path,
              float* totalCost) override {
        float unused = 0.0f;
        costFunction_ = cost;
        std::vector<void*> states;
        int result = search(x0, y0, x1, y1, &states, totalCost ? totalCost : &unused);
        costFunction_ = nullptr;
        for (void* state : states) path.push_back(cell_of(state));
        return result;
    }

    int find(int x0, int y0, int x1, int y1, lm_interpreter_t* s, void** l, const LMPRoutine& routine,
             std::vector<Vec2I>* path) {
        interpreter_ = s;
        cursor_ = l;
        routine_ = routine.empty() ? nullptr : &routine;
        std::vector<void*> states;
        float cost = 0.0f;
        int result = search(x0, y0, x1, y1, &states, &cost);
        routine_ = nullptr;
        cursor_ = nullptr;
        interpreter_ = nullptr;
        for (void* state : states) path->push_back(cell_of(state));
        return result;
    }

    void clear() override {
        solver_->Reset();
        lmp_push_mem((char*)grid_);
        grid_ = nullptr;
    }

    bool contains(int x, int y) const { return x >= x0_ && x <= x1_ && y >= y0_ && y <= y1_; }

    bool refuseIfBusy() {
        if (searching_) refused_ = true;
        return searching_;
    }

    // Computed in double: the squares of a wide rectangle's differences do
    // not fit in 32 bits.
    float LeastCostEstimate(void* a, void* b) override {
        Vec2I p = cell_of(a), q = cell_of(b);
        double dx = (double)p.x - q.x, dy = (double)p.y - q.y;
        return (float)std::sqrt(dx * dx + dy * dy);
    }

    void AdjacentCost(void* state, std::vector<StateCost>* neighbours) override {
        Vec2I cell = cell_of(state);
        for (int i = 0; i < 8; ++i) {
            // A step off the int range leaves the rectangle too; its key
            // wraps round and is never entered.
            long long nx = (long long)cell.x + neighbour_steps[i][0];
            long long ny = (long long)cell.y + neighbour_steps[i][1];
            bool inside = nx >= x0_ && nx <= x1_ && ny >= y0_ && ny <= y1_;
            float cost = inside ? stepCost((int)nx, (int)ny, i % 2 == 1) : FLT_MAX;
            neighbours->push_back(StateCost{cell_key((int)nx, (int)ny), cost});
        }
    }

    void PrintStateInfo(void* state) override {
        Vec2I cell = cell_of(state);
        printf("At (%d, %d).\n", cell.x, cell.y);
    }

private:
    int width() const { return x1_ - x0_ + 1; }
    int height() const { return y1_ - y0_ + 1; }
    std::size_t cellIndex(int x, int y) const { return (std::size_t)(y - y0_) * width() + (x - x0_); }

    // The size is reckoned in 64 bits: a rectangle of up to 65535 × 65535
    // cells is accepted, and its grid may be larger than one block can be.
    bool makeGrid() {
        std::uint64_t cells = (std::uint64_t)width() * (std::uint64_t)height();
        std::uint64_t bytes = cells * sizeof(float);
        if (bytes > UINT_MAX) return false;
        grid_ = (float*)lmp_pop_mem((unsigned)bytes);
        if (!grid_) return false;
        for (std::uint64_t i = 0; i < cells; ++i) grid_[i] = 1.0f;
        return true;
    }

    double cellCost(int x, int y) {
        if (costFunction_) return costFunction_(x, y);
        if (routine_) {
            lm_value_t answer;
            algorithm_call_cell(interpreter_, cursor_, *routine_, x, y, &answer);
            if (answer.type == LM_TYPE_INTEGER) return answer.value.integer;
            if (answer.type == LM_TYPE_REAL) return answer.value.real;
            return answer.type == LM_TYPE_NIL || answer.type == LM_TYPE_UNKNOWN ? 0.0 : 1.0;
        }
        return grid_ ? grid_[cellIndex(x, y)] : 1.0;
    }

    // Once refused, the search asks nothing more and runs out quickly.
    float stepCost(int x, int y, bool diagonal) {
        if (refused_) return FLT_MAX;
        double c = cellCost(x, y);
        double m = diagonal ? diagonal_ : 1.0;
        if (!clamp_cost(&c) || !clamp_cost(&m)) return FLT_MAX;
        double cost = c * m;
        return cost < FLT_MAX ? (float)cost : FLT_MAX;
    }

    // A search that runs out of memory may leave the solver's tables half
    // written, and a refused one has costed cells as blocked: either way
    // the tables are dropped, as CLEAR drops them.
    int search(int x0, int y0, int x1, int y1, std::vector<void*>* states, float* cost) {
        searching_ = true;
        refused_ = false;
        int result = PATH_OUT_OF_MEMORY;
        try {
            result = solver_->Solve(cell_key(x0, y0), cell_key(x1, y1), states, cost);
        } catch (const std::bad_alloc&) {
            result = PATH_OUT_OF_MEMORY;
        }
        searching_ = false;
        if (refused_) result = PATH_REFUSED;
        if (result == PATH_OUT_OF_MEMORY || result == PATH_REFUSED) {
            solver_->Reset();
            states->clear();
        }
        return result;
    }

    int x0_, y0_, x1_, y1_;
    PathSearch* solver_ = nullptr;
    float diagonal_ = 1.414f;
    float* grid_ = nullptr;
    std::function<float(int, int)> costFunction_;
    const LMPRoutine* routine_ = nullptr;
    lm_interpreter_t* interpreter_ = nullptr;
    void** cursor_ = nullptr;
    bool searching_ = false;
    bool refused_ = false;
};

}  // namespace

PathResolver* algorithm_path_resolver_create(int x0, int y0, int x1, int y1) {
    auto* resolver = lmp_new<PathResolverImpl>(x0, y0, x1, y1);
    if (resolver && !resolver->makeSolver()) lmp_delete(resolver);
    return resolver;
}

void algorithm_path_resolver_destroy(PathResolver* resolver) {
    auto* impl = static_cast<PathResolverImpl*>(resolver);
    lmp_delete(impl);
}

bool path_resolver_contains(const PathResolver* resolver, int x, int y) {
    return static_cast<const PathResolverImpl*>(resolver)->contains(x, y);
}

bool path_resolver_refuse_if_busy(PathResolver* resolver) {
    return static_cast<PathResolverImpl*>(resolver)->refuseIfBusy();
}

int path_resolver_find(PathResolver* resolver, int x0, int y0, int x1, int y1, lm_interpreter_t* s, void** l,
                       const LMPRoutine& routine, std::vector<Vec2I>* path) {
    return static_cast<PathResolverImpl*>(resolver)->find(x0, y0, x1, y1, s, l, routine, path);
}
