#include "path_search.h"

#include <algorithm>
#include <cfloat>
#include <limits>

namespace {

// The finaliser of splitmix64: packed cell coordinates differ in few bits.
std::uint64_t mix(std::uint64_t key) {
    key ^= key >> 30;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 27;
    key *= 0x94D049BB133111EBull;
    return key ^ (key >> 31);
}

std::uint64_t pointer_key(void* state) { return (std::uint64_t)(std::uintptr_t)state; }

std::uint64_t pair_key(int node, int end) { return (std::uint64_t)(std::uint32_t)node << 32 | (std::uint32_t)end; }

}  // namespace

std::size_t PathKeyMap::slotOf(std::uint64_t key) const { return mix(key) & (slots_.size() - 1); }

int PathKeyMap::find(std::uint64_t key) const {
    if (slots_.empty()) return -1;
    for (std::size_t i = slotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].value < 0) return -1;
        if (slots_[i].key == key) return slots_[i].value;
    }
}

// Keys are inserted once each (callers look them up first), or replaced.
void PathKeyMap::insert(std::uint64_t key, int value) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    for (std::size_t i = slotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].value < 0) {
            slots_[i] = {key, value};
            ++used_;
            return;
        }
        if (slots_[i].key == key) {
            slots_[i].value = value;
            return;
        }
    }
}

void PathKeyMap::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{0, -1});
    used_ = 0;
    for (const Slot& slot : old)
        if (slot.value >= 0) insert(slot.key, slot.value);
}

void PathKeyMap::clear() {
    slots_.clear();
    used_ = 0;
}

PathSearch::PathSearch(PathGraph* graph, unsigned allocate, unsigned typicalAdjacent, bool cache)
    : graph_(graph), cache_(cache) {
    nodes_.reserve(allocate);
    edges_.reserve((std::size_t)allocate * typicalAdjacent);
    asked_.reserve(typicalAdjacent);
}

void PathSearch::Reset() {
    nodes_.clear();
    nodeIndex_.clear();
    edges_.clear();
    open_.clear();
    cacheIndex_.clear();
    cached_.clear();
}

int PathSearch::nodeOf(void* state) {
    std::uint64_t key = pointer_key(state);
    int n = nodeIndex_.find(key);
    if (n >= 0) return n;
    n = (int)nodes_.size();
    nodes_.push_back(Node{state, 0.0, 0.0, -1, -1, 0, 0, -1});
    nodeIndex_.insert(key, n);
    return n;
}

// Makes a node's search fields those of the running search.
void PathSearch::touch(int n, int end) {
    Node& node = nodes_[n];
    if (node.search == search_) return;
    node.search = search_;
    node.g = std::numeric_limits<double>::infinity();
    node.h = graph_->LeastCostEstimate(node.state, nodes_[end].state);
    node.parent = -1;
    node.heapIndex = -1;
}

// Asks the graph once per node; a neighbour that is never entered is not
// kept. The graph may run script code, so nothing here holds a reference
// into nodes_ across the call.
void PathSearch::costNeighbours(int n) {
    if (nodes_[n].edgeCount >= 0) return;
    asked_.clear();
    graph_->AdjacentCost(nodes_[n].state, &asked_);
    int begin = (int)edges_.size();
    for (const StateCost& step : asked_) {
        if (!(step.cost < FLT_MAX)) continue;
        edges_.push_back(Edge{nodeOf(step.state), step.cost});
    }
    nodes_[n].edgeBegin = begin;
    nodes_[n].edgeCount = (int)edges_.size() - begin;
}

// The open list's order: the lower estimate of the whole path first; of
// two equal ones the node farther from the start, which is likely nearer
// the end.
bool PathSearch::before(int a, int b) const {
    double fa = nodes_[a].g + nodes_[a].h, fb = nodes_[b].g + nodes_[b].h;
    if (fa != fb) return fa < fb;
    return nodes_[a].g > nodes_[b].g;
}

void PathSearch::siftUp(int at) {
    int n = open_[at];
    while (at > 0) {
        int parent = (at - 1) / 2;
        if (!before(n, open_[parent])) break;
        open_[at] = open_[parent];
        nodes_[open_[at]].heapIndex = at;
        at = parent;
    }
    open_[at] = n;
    nodes_[n].heapIndex = at;
}

void PathSearch::siftDown(int at) {
    int n = open_[at];
    int count = (int)open_.size();
    for (;;) {
        int child = at * 2 + 1;
        if (child >= count) break;
        if (child + 1 < count && before(open_[child + 1], open_[child])) ++child;
        if (!before(open_[child], n)) break;
        open_[at] = open_[child];
        nodes_[open_[at]].heapIndex = at;
        at = child;
    }
    open_[at] = n;
    nodes_[n].heapIndex = at;
}

void PathSearch::heapPush(int n) {
    open_.push_back(n);
    siftUp((int)open_.size() - 1);
}

int PathSearch::heapPop() {
    int top = open_.front();
    nodes_[top].heapIndex = -1;
    int last = open_.back();
    open_.pop_back();
    if (!open_.empty()) {
        open_[0] = last;
        siftDown(0);
    }
    return top;
}

int PathSearch::Solve(void* start, void* end, std::vector<void*>* path, float* cost) {
    path->clear();
    *cost = 0.0f;
    if (start == end) return START_END_SAME;
    int s = nodeOf(start);
    int e = nodeOf(end);
    if (cache_ && remembered(s, e, path, cost)) return SOLVED;
    ++search_;
    open_.clear();
    touch(s, e);
    nodes_[s].g = 0.0;
    heapPush(s);
    while (!open_.empty()) {
        int n = heapPop();
        if (n == e) {
            finish(s, e, path, cost);
            return SOLVED;
        }
        costNeighbours(n);
        for (int i = 0; i < nodes_[n].edgeCount; ++i) {
            Edge edge = edges_[nodes_[n].edgeBegin + i];
            touch(edge.node, e);
            Node& next = nodes_[edge.node];
            double g = nodes_[n].g + edge.cost;
            // A node expanded before is opened again when a cheaper way to
            // it turns up, which an estimate above the true cost allows.
            if (!(g < next.g)) continue;
            next.g = g;
            next.parent = n;
            if (next.heapIndex >= 0)
                siftUp(next.heapIndex);
            else
                heapPush(edge.node);
        }
    }
    return NO_SOLUTION;
}

void PathSearch::finish(int start, int end, std::vector<void*>* path, float* cost) {
    route_.clear();
    for (int n = end; n >= 0; n = n == start ? -1 : nodes_[n].parent) route_.push_back(n);
    std::reverse(route_.begin(), route_.end());
    for (int n : route_) path->push_back(nodes_[n].state);
    *cost = (float)nodes_[end].g;
    if (cache_) remember(route_, end);
}

void PathSearch::remember(const std::vector<int>& nodes, int end) {
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        CachedStep step{nodes[i + 1], (float)(nodes_[nodes[i + 1]].g - nodes_[nodes[i]].g)};
        std::uint64_t key = pair_key(nodes[i], end);
        int at = cacheIndex_.find(key);
        if (at >= 0) {
            cached_[at] = step;
        } else {
            cacheIndex_.insert(key, (int)cached_.size());
            cached_.push_back(step);
        }
    }
}

// Every remembered step leads on along a path found to the same end, so
// following them reaches it; the bound only guards against a broken chain.
bool PathSearch::remembered(int start, int end, std::vector<void*>* path, float* cost) const {
    int at = cacheIndex_.find(pair_key(start, end));
    if (at < 0) return false;
    double total = 0.0;
    path->push_back(nodes_[start].state);
    for (std::size_t steps = 0; steps <= nodes_.size(); ++steps) {
        const CachedStep& step = cached_[at];
        path->push_back(nodes_[step.next].state);
        total += step.cost;
        if (step.next == end) {
            *cost = (float)total;
            return true;
        }
        at = cacheIndex_.find(pair_key(step.next, end));
        if (at < 0) break;
    }
    path->clear();
    return false;
}
