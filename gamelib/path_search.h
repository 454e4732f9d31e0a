#pragma once
// A* over a graph the caller describes through three callbacks, with states
// known only as opaque pointers. Between two Reset calls the search keeps
// what it has learnt: each state's neighbours and step costs are asked of
// the graph once, and every path found is remembered, so that a later
// search from any state on it to the same end is answered without a search.
#include <cstdint>
#include <vector>

// One neighbour of a state and the cost of stepping to it; a cost of
// FLT_MAX (or more) means the neighbour is never entered.
struct StateCost {
    void* state;
    float cost;
};

class PathGraph {
public:
    virtual ~PathGraph() = default;
    // A lower bound of the cost from a to b; the closer, the fewer states
    // a search expands.
    virtual float LeastCostEstimate(void* a, void* b) = 0;
    // Appends the neighbours of state to neighbours.
    virtual void AdjacentCost(void* state, std::vector<StateCost>* neighbours) = 0;
    virtual void PrintStateInfo(void* state) = 0;
};

// Keys of pointers or pairs of node numbers, mapped to an int; open
// addressing keeps a search free of allocations per state.
class PathKeyMap {
public:
    // The value of key, or -1 when there is none.
    int find(std::uint64_t key) const;
    void insert(std::uint64_t key, int value);
    void clear();

private:
    struct Slot {
        std::uint64_t key;
        int value;  // -1: empty
    };
    std::size_t slotOf(std::uint64_t key) const;
    void grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

class PathSearch {
public:
    enum Result { SOLVED = 0, NO_SOLUTION = 1, START_END_SAME = 2 };

    // allocate and typicalAdjacent size the first blocks of nodes and
    // neighbours; cache turns the remembering of found paths on.
    PathSearch(PathGraph* graph, unsigned allocate, unsigned typicalAdjacent, bool cache);

    // Empties path and sets *cost to 0 first; when solved, path holds the
    // states from start to end, both included, and *cost their total.
    int Solve(void* start, void* end, std::vector<void*>* path, float* cost);
    // Forgets every state, its neighbours and every remembered path.
    void Reset();

private:
    struct Node {
        void* state;
        double g;  // the cheapest cost from the start found so far
        double h;  // the graph's estimate of the cost on to the end
        int parent;
        int heapIndex;  // -1: not on the open list
        unsigned search;  // the search that g, h, parent and heapIndex belong to
        int edgeBegin;
        int edgeCount;  // -1: the neighbours were not asked yet
    };
    struct Edge {
        int node;
        float cost;
    };
    // The step a remembered path to some end takes from a node.
    struct CachedStep {
        int next;
        float cost;
    };

    int nodeOf(void* state);
    void touch(int n, int end);
    void costNeighbours(int n);
    bool before(int a, int b) const;
    void heapPush(int n);
    int heapPop();
    void siftUp(int at);
    void siftDown(int at);
    void finish(int start, int end, std::vector<void*>* path, float* cost);
    bool remembered(int start, int end, std::vector<void*>* path, float* cost) const;
    void remember(const std::vector<int>& nodes, int end);

    PathGraph* graph_;
    bool cache_;
    unsigned search_ = 0;
    std::vector<Node> nodes_;
    PathKeyMap nodeIndex_;
    std::vector<Edge> edges_;
    std::vector<StateCost> asked_;
    std::vector<int> open_;
    std::vector<int> route_;
    PathKeyMap cacheIndex_;
    std::vector<CachedStep> cached_;
};
