#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lm_containers.h"
#include "lm_memory.h"

namespace {

// Every test must hand back all it allocated: the leak check is the point of
// routing the containers through lm_malloc.
class Containers : public ::testing::Test {
protected:
    int64_t start_bytes = 0;
    void SetUp() override { start_bytes = lmm_allocated_bytes(); }
    void TearDown() override { EXPECT_EQ(lmm_allocated_bytes(), start_bytes) << "container memory leaked"; }
};

void* as_data(intptr_t v) { return (void*)v; }

// Checks every link of the list against the expected elements, in both
// directions, plus the count kept in the head.
void expect_list(_ls_node_t* head, const std::vector<intptr_t>& want) {
    ASSERT_EQ(_ls_count(head), want.size());
    EXPECT_EQ(_ls_empty(head), want.empty());
    _ls_node_t* prev = head;
    _ls_node_t* node = head->next;
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_NE(node, nullptr) << "list ends early at " << i;
        EXPECT_EQ((intptr_t)node->data, want[i]) << "at " << i;
        EXPECT_EQ(node->prev, prev) << "back link at " << i;
        prev = node;
        node = node->next;
    }
    EXPECT_EQ(node, nullptr) << "list runs past its count";
    EXPECT_EQ(head->prev, want.empty() ? nullptr : prev) << "head's last link";
    if (want.empty()) {
        EXPECT_EQ(head->next, nullptr);
    }
}

std::vector<intptr_t> list_data(_ls_node_t* head) {
    std::vector<intptr_t> out;
    for (_ls_node_t* n = head->next; n; n = n->next) out.push_back((intptr_t)n->data);
    return out;
}

// One step of a list script: 'a' append v, 'p' pop back expecting v (0 for
// an empty list), 'i' insert v before the node at index k, 'u' unlink and
// free the node at index k, 'c' clear.
struct ListStep {
    char op;
    intptr_t v;
    unsigned k;
};

struct ListCase {
    const char* name;
    std::vector<ListStep> steps;
    std::vector<intptr_t> want;
};

TEST_F(Containers, ListScriptsKeepLinksAndCount) {
    const std::vector<ListCase> cases = {
        {"pop empty", {{'p', 0, 0}}, {}},
        {"append to empty", {{'a', 1, 0}}, {1}},
        {"pop only node", {{'a', 1, 0}, {'p', 1, 0}}, {}},
        {"pop only node twice", {{'a', 1, 0}, {'p', 1, 0}, {'p', 0, 0}}, {}},
        {"append after pop", {{'a', 1, 0}, {'p', 1, 0}, {'a', 2, 0}}, {2}},
        {"appends keep order", {{'a', 1, 0}, {'a', 2, 0}, {'a', 3, 0}}, {1, 2, 3}},
        {"pop takes last", {{'a', 1, 0}, {'a', 2, 0}, {'a', 3, 0}, {'p', 3, 0}, {'p', 2, 0}}, {1}},
        {"insert before first", {{'a', 2, 0}, {'i', 1, 0}}, {1, 2}},
        {"insert before middle", {{'a', 1, 0}, {'a', 3, 0}, {'i', 2, 1}}, {1, 2, 3}},
        {"insert before nothing appends", {{'a', 1, 0}, {'i', 2, 9}}, {1, 2}},
        {"unlink first", {{'a', 1, 0}, {'a', 2, 0}, {'a', 3, 0}, {'u', 0, 0}}, {2, 3}},
        {"unlink middle", {{'a', 1, 0}, {'a', 2, 0}, {'a', 3, 0}, {'u', 0, 1}}, {1, 3}},
        {"unlink last", {{'a', 1, 0}, {'a', 2, 0}, {'a', 3, 0}, {'u', 0, 2}, {'a', 4, 0}}, {1, 2, 4}},
        {"unlink only node", {{'a', 1, 0}, {'u', 0, 0}, {'a', 5, 0}}, {5}},
        {"clear then reuse", {{'a', 1, 0}, {'a', 2, 0}, {'c', 0, 0}, {'a', 3, 0}}, {3}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        _ls_node_t* head = _ls_create();
        ASSERT_NE(head, nullptr);
        for (const ListStep& s : c.steps) {
            switch (s.op) {
            case 'a': ASSERT_EQ(_ls_pushback(head, as_data(s.v))->data, as_data(s.v)); break;
            case 'p': EXPECT_EQ(_ls_popback(head), as_data(s.v)); break;
            case 'i': _ls_insert_before(head, _ls_at(head, s.k), as_data(s.v)); break;
            case 'u': _ls_remove(head, _ls_at(head, s.k)); break;
            case 'c': _ls_clear(head); break;
            }
        }
        expect_list(head, c.want);
        _ls_destroy(head);
    }
}

TEST_F(Containers, ListLookups) {
    _ls_node_t* head = _ls_create();
    EXPECT_EQ(_ls_front(head), nullptr);
    EXPECT_EQ(_ls_back(head), nullptr);
    EXPECT_EQ(_ls_at(head, 0), nullptr);
    for (intptr_t v : {10, 20, 30}) _ls_pushback(head, as_data(v));
    EXPECT_EQ(_ls_front(head)->data, as_data(10));
    EXPECT_EQ(_ls_back(head)->data, as_data(30));
    EXPECT_EQ(_ls_at(head, 1)->data, as_data(20));
    EXPECT_EQ(_ls_at(head, 3), nullptr);
    EXPECT_EQ(_ls_find(head, as_data(20), nullptr), _ls_at(head, 1));
    EXPECT_EQ(_ls_find(head, as_data(25), nullptr), nullptr);
    _ls_destroy(head);
}

// Drops the node whose data is listed in the current case.
std::vector<intptr_t> g_drop;
std::vector<intptr_t> g_seen;
int drop_listed(void* data, void* extra) {
    (void)extra;
    g_seen.push_back((intptr_t)data);
    for (intptr_t d : g_drop)
        if (d == (intptr_t)data) return -1;
    // Results other than -1, including other negatives, must keep the node.
    return (intptr_t)data % 2 ? 1 : -2;
}

TEST_F(Containers, ForeachRemovesOnlyMinusOneAndVisitsAll) {
    const struct {
        const char* name;
        std::vector<intptr_t> drop;
        std::vector<intptr_t> want;
    } cases[] = {
        {"none", {}, {1, 2, 3, 4, 5}},
        {"all", {1, 2, 3, 4, 5}, {}},
        {"first", {1}, {2, 3, 4, 5}},
        {"last", {5}, {1, 2, 3, 4}},
        {"first two", {1, 2}, {3, 4, 5}},
        {"last two", {4, 5}, {1, 2, 3}},
        {"alternate", {1, 3, 5}, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _ls_node_t* head = _ls_create();
        for (intptr_t v = 1; v <= 5; ++v) _ls_pushback(head, as_data(v));
        g_drop = c.drop;
        g_seen.clear();
        EXPECT_EQ(_ls_foreach(head, drop_listed), 5u);
        EXPECT_EQ(g_seen, (std::vector<intptr_t>{1, 2, 3, 4, 5}));
        expect_list(head, c.want);
        _ls_pushback(head, as_data(9));
        std::vector<intptr_t> after = c.want;
        after.push_back(9);
        expect_list(head, after);
        _ls_destroy(head);
    }
}

// An operation that appends while walking: the walk reaches the new end.
_ls_node_t* g_growing = nullptr;
int append_once(void* data, void* extra) {
    (void)extra;
    if ((intptr_t)data == 1) _ls_pushback(g_growing, as_data(2));
    return 0;
}

TEST_F(Containers, ForeachVisitsNodesAppendedDuringTheWalk) {
    g_growing = _ls_create();
    _ls_pushback(g_growing, as_data(1));
    EXPECT_EQ(_ls_foreach(g_growing, append_once), 2u);
    expect_list(g_growing, {1, 2});
    _ls_destroy(g_growing);
}

int g_released = 0;
int count_release(void* data, void* extra) {
    (void)data;
    (void)extra;
    ++g_released;
    return 0;
}

int cmp_data_at_least(void* node, void* info) { return (intptr_t)((_ls_node_t*)node)->data >= (intptr_t)info ? 0 : 1; }

TEST_F(Containers, TryRemoveTakesOnlyTheFirstMatchAndReleasesIt) {
    _ls_node_t* head = _ls_create();
    for (intptr_t v : {1, 5, 7, 5}) _ls_pushback(head, as_data(v));
    g_released = 0;
    EXPECT_EQ(_ls_try_remove(head, as_data(5), nullptr, count_release), 1);
    expect_list(head, {1, 7, 5});
    EXPECT_EQ(_ls_try_remove(head, as_data(6), cmp_data_at_least, count_release), 1);
    expect_list(head, {1, 5});
    EXPECT_EQ(_ls_try_remove(head, as_data(4), nullptr, count_release), 0);
    EXPECT_EQ(_ls_try_remove(head, as_data(1), nullptr, nullptr), 1);
    expect_list(head, {5});
    EXPECT_EQ(g_released, 2);
    _ls_destroy(head);
}

TEST_F(Containers, GenericOperations) {
    char text[] = "k";
    _ls_node_t node = {nullptr, nullptr, nullptr, text};
    EXPECT_EQ(_ls_cmp_extra(&node, text), 0);
    EXPECT_EQ(_ls_cmp_extra(&node, (void*)"k"), 1) << "identity, not text";
    EXPECT_EQ(_ls_cmp_extra_string(&node, (void*)"k"), 0);
    EXPECT_LT(_ls_cmp_extra_string(&node, (void*)"l"), 0);
    EXPECT_EQ(_do_nothing_on_object(text, text), 0);
    EXPECT_EQ(_ls_free_extra(text, nullptr), -1);
    EXPECT_EQ(_ls_free_extra(nullptr, lm_strdup("owned key")), -1);
    EXPECT_EQ(_destroy_memory(lm_strdup("owned data"), text), 0);
}

TEST_F(Containers, DestroyMemoryWalkThenDestroyFreesEverything) {
    _ls_node_t* head = _ls_create();
    for (const char* t : {"a", "bb", "ccc"}) _ls_pushback(head, lm_strdup(t));
    EXPECT_EQ(_ls_foreach(head, _destroy_memory), 3u);
    EXPECT_EQ(_ls_count(head), 3u) << "0 keeps the nodes for the destroy that follows";
    _ls_destroy(head);
}

// Hash values worked out by hand: h = h * 5 + c over signed bytes, 32-bit
// wrap-around, then mod the bucket count.
TEST_F(Containers, StringHashValues) {
    const struct {
        const char* key;
        unsigned size;
        unsigned want;
    } cases[] = {
        {"", 193, 0},
        {"a", 193, 97},
        {"ab", 193, 4},                           // 583
        {"abc", 193, 119},                        // 3014
        {"PRINT", 193, 17},                       // 62549
        {"\xff", 193, 107},                       // -1 wraps to 4294967295
        {"\x80" "a", 193, 144},                   // -128 * 5 + 97 wraps to 4294966753
        {"ORVANE_BASIC_INTERPRETER", 193, 161},   // wraps to 182565423
        {"a", 7, 6},
        {"abc", 7, 4},
        {"\xff", 7, 3},
        {"ORVANE_BASIC_INTERPRETER", 7, 5},
        {"a", 1, 0},
        {"\xff", 1, 0},
    };
    for (const auto& c : cases) {
        _ht_node_t* ht = _ht_create(c.size, _ht_cmp_string, _ht_hash_string, nullptr);
        EXPECT_EQ(_ht_hash_string(ht, (void*)c.key), c.want) << '"' << c.key << "\" over " << c.size;
        _ht_destroy(ht);
    }
}

TEST_F(Containers, PointerHashesAndCompares) {
    const uintptr_t all_ones = ~(uintptr_t)0;
    const struct {
        uintptr_t key;
        unsigned size;
        unsigned want;
    } hashes[] = {
        {0, 193, 0}, {1000, 193, 35}, {all_ones, 193, 83}, {all_ones, 7, 1}, {1000, 1, 0},
    };
    for (const auto& c : hashes) {
        _ht_node_t* ht = _ht_create(c.size, _ht_cmp_ref, _ht_hash_ref, nullptr);
        EXPECT_EQ(_ht_hash_ref(ht, (void*)c.key), c.want) << c.key << " over " << c.size;
        EXPECT_EQ(_ht_hash_intptr(ht, (void*)c.key), c.want) << c.key << " over " << c.size;
        _ht_destroy(ht);
    }
    // The ref comparison orders by the sign of the wrapped difference, the
    // intptr one by signed value: they part where the difference overflows.
    const uintptr_t min64 = (uintptr_t)1 << 63;
    const struct {
        uintptr_t a, b;
        int ref, intptr;
    } cmps[] = {
        {5, 5, 0, 0}, {5, 3, 1, 1}, {3, 5, -1, -1}, {1, min64, -1, 1}, {min64, 1, 1, -1}, {0, all_ones, 1, 1},
    };
    for (const auto& c : cmps) {
        EXPECT_EQ(_ht_cmp_ref((void*)c.a, (void*)c.b), c.ref) << c.a << " vs " << c.b;
        EXPECT_EQ(_ht_cmp_intptr((void*)c.a, (void*)c.b), c.intptr) << c.a << " vs " << c.b;
    }
}

TEST_F(Containers, FindOnUnusedTableAllocatesNothing) {
    _ht_node_t* ht = _ht_create(193, _ht_cmp_string, _ht_hash_string, _ls_free_extra);
    int64_t before = lmm_allocated_bytes();
    EXPECT_EQ(_ht_find(ht, (void*)"x"), nullptr);
    EXPECT_EQ(_ht_remove(ht, (void*)"x", nullptr), 0);
    EXPECT_EQ(_ht_foreach(ht, count_release), 0u);
    _ht_clear(ht);
    EXPECT_EQ(ht->array, nullptr);
    EXPECT_EQ(lmm_allocated_bytes(), before);
    _ht_destroy(ht);
    EXPECT_EQ(_ht_create(0, _ht_cmp_string, _ht_hash_string, nullptr), nullptr);
}

std::string key_name(int i) { return "key" + std::to_string(i); }

// Fills a string table with owned keys, replaces, finds and removes across
// bucket counts down to one, where every entry shares bucket 0.
TEST_F(Containers, StringTableAcrossBucketCounts) {
    const int n = 60;
    for (unsigned size : {193u, 7u, 2u, 1u}) {
        SCOPED_TRACE("buckets " + std::to_string(size));
        _ht_node_t* ht = _ht_create(size, _ht_cmp_string, _ht_hash_string, _ls_free_extra);
        std::vector<char*> keys;
        for (int i = 0; i < n; ++i) {
            keys.push_back(lm_strdup(key_name(i).c_str()));
            EXPECT_EQ(_ht_set_or_insert(ht, keys.back(), as_data(i)), 1);
        }
        EXPECT_EQ(_ht_count(ht), (unsigned)n);
        for (int i = 0; i < n; ++i) {
            _ls_node_t* e = _ht_find(ht, (void*)key_name(i).c_str());
            ASSERT_NE(e, nullptr) << key_name(i);
            EXPECT_EQ(e->data, as_data(i));
            EXPECT_EQ(e->extra, keys[i]);
        }
        EXPECT_EQ(_ht_find(ht, (void*)"key60"), nullptr);
        for (int i = 0; i < n; i += 2) EXPECT_EQ(_ht_remove(ht, keys[i], nullptr), 1);
        EXPECT_EQ(_ht_count(ht), (unsigned)n / 2);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(_ht_find(ht, (void*)key_name(i).c_str()) != nullptr, i % 2 == 1) << key_name(i);
        if (size == 1) {
            EXPECT_EQ(_ls_count(ht->array[0]), (unsigned)n / 2);
            EXPECT_EQ(_ls_front(ht->array[0])->extra, keys[1]) << "insertion order in the bucket";
            EXPECT_EQ(_ls_back(ht->array[0])->extra, keys[n - 1]);
        }
        _ht_destroy(ht);
    }
}

TEST_F(Containers, SetOrInsertWithEqualKeyKeepsStoredKey) {
    _ht_node_t* ht = _ht_create(193, _ht_cmp_string, _ht_hash_string, _ls_free_extra);
    char* stored = lm_strdup("PRINT");
    char* equal = lm_strdup("PRINT");
    _ht_set_or_insert(ht, stored, as_data(1));
    EXPECT_EQ(_ht_set_or_insert(ht, equal, as_data(2)), 1);
    EXPECT_EQ(_ht_count(ht), 1u);
    _ls_node_t* e = _ht_find(ht, (void*)"PRINT");
    EXPECT_EQ(e->extra, stored);
    EXPECT_EQ(e->data, as_data(2));
    // The default comparator wants the stored pointer itself.
    EXPECT_EQ(_ht_remove(ht, equal, nullptr), 0);
    EXPECT_EQ(_ht_count(ht), 1u);
    EXPECT_EQ(_ht_remove(ht, equal, _ls_cmp_extra_string), 1);
    EXPECT_EQ(_ht_count(ht), 0u);
    EXPECT_EQ(_ht_find(ht, (void*)"PRINT"), nullptr);
    lm_free(equal);
    _ht_destroy(ht);
}

TEST_F(Containers, InsertWithoutLookupAddsDuplicates) {
    _ht_node_t* ht = _ht_create(193, _ht_cmp_string, _ht_hash_string, nullptr);
    char key[] = "X";
    EXPECT_EQ(_ht_insert(ht, key, as_data(1)), 1);
    EXPECT_EQ(_ht_insert(ht, key, as_data(2)), 1);
    EXPECT_EQ(_ht_count(ht), 2u);
    EXPECT_EQ(_ht_find(ht, key)->data, as_data(1)) << "the first entry wins a lookup";
    EXPECT_EQ(_ht_remove(ht, key, nullptr), 1);
    EXPECT_EQ(_ht_find(ht, key)->data, as_data(2));
    _ht_destroy(ht);
}

TEST_F(Containers, RemoveReleasesThroughFreeExtra) {
    _ht_node_t* ht = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, count_release);
    for (intptr_t k : {1, 194, 387}) _ht_set_or_insert(ht, as_data(k), as_data(k));
    g_released = 0;
    EXPECT_EQ(_ht_remove(ht, as_data(194), nullptr), 1);
    EXPECT_EQ(_ht_remove(ht, as_data(194), nullptr), 0);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(list_data(ht->array[1]), (std::vector<intptr_t>{1, 387}));
    EXPECT_EQ(_ht_remove(ht, as_data(387), nullptr), 1);
    EXPECT_EQ(ht->array[1]->prev->data, as_data(1)) << "bucket's last link moved back";
    EXPECT_EQ(_ht_remove(ht, as_data(1), nullptr), 1);
    EXPECT_EQ(ht->array[1]->prev, nullptr);
    EXPECT_EQ(_ht_count(ht), 0u);
    _ht_destroy(ht);
    EXPECT_EQ(g_released, 3) << "an empty table releases nothing more";
}

// Keys 7, 9, 2, 5 over four buckets land in buckets 3, 1, 2, 1.
TEST_F(Containers, TableWalkOrderAndRemoval) {
    const struct {
        const char* name;
        std::vector<intptr_t> drop;
        std::vector<intptr_t> left;
    } cases[] = {
        {"none", {}, {9, 5, 2, 7}},
        {"all", {9, 5, 2, 7}, {}},
        {"head of shared bucket", {9}, {5, 2, 7}},
        {"tail of shared bucket", {5}, {9, 2, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _ht_node_t* ht = _ht_create(4, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
        for (intptr_t k : {7, 9, 2, 5}) _ht_set_or_insert(ht, as_data(k), as_data(k));
        g_drop = c.drop;
        g_seen.clear();
        EXPECT_EQ(_ht_foreach(ht, drop_listed), 4u);
        EXPECT_EQ(g_seen, (std::vector<intptr_t>{9, 5, 2, 7}));
        g_drop.clear();
        g_seen.clear();
        EXPECT_EQ(_ht_foreach(ht, drop_listed), c.left.size());
        EXPECT_EQ(g_seen, c.left);
        EXPECT_EQ(_ht_count(ht), c.left.size());
        for (intptr_t k : c.left) EXPECT_NE(_ht_find(ht, as_data(k)), nullptr) << k;
        _ht_destroy(ht);
    }
}

TEST_F(Containers, ClearKeepsBucketsForReuse) {
    _ht_node_t* ht = _ht_create(193, _ht_cmp_string, _ht_hash_string, _ls_free_extra);
    char key[] = "abc";
    _ht_set_or_insert(ht, key, as_data(1));
    _ls_node_t** array = ht->array;
    _ls_node_t* bucket = ht->array[119];
    ASSERT_NE(bucket, nullptr);
    _ht_clear(ht);
    EXPECT_EQ(_ht_count(ht), 0u);
    EXPECT_EQ(_ht_find(ht, key), nullptr);
    expect_list(bucket, {});
    _ht_set_or_insert(ht, key, as_data(2));
    EXPECT_EQ(ht->array, array);
    EXPECT_EQ(ht->array[119], bucket);
    EXPECT_EQ(_ht_find(ht, key)->data, as_data(2));
    // The key is a local: clearing must not have passed it to free_extra.
    _ht_clear(ht);
    _ht_destroy(ht);
}

TEST_F(Containers, DestroyReleasesEveryEntryOnce) {
    const struct {
        _ls_operation release;
        const char* name;
    } cases[] = {{count_release, "keeping"}, {nullptr, "no hook"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _ht_node_t* ht = _ht_create(3, _ht_cmp_intptr, _ht_hash_intptr, c.release);
        for (intptr_t k = 0; k < 10; ++k) _ht_set_or_insert(ht, as_data(k), nullptr);
        g_released = 0;
        _ht_destroy(ht);
        EXPECT_EQ(g_released, c.release ? 10 : 0);
    }
    _ht_node_t* owned = _ht_create(193, _ht_cmp_string, _ht_hash_string, _ls_free_extra);
    for (int i = 0; i < 300; ++i) _ht_set_or_insert(owned, lm_strdup(key_name(i).c_str()), nullptr);
    _ht_destroy(owned);
}

// A fine hash that sends every key to one of ten index homes at the two ends
// of the slot array, so probe runs are long and wrap around it, and that
// refuses negative keys, which then live only in the buckets.
bool crowded_fine_hash(void* key, uint32_t* out) {
    intptr_t k = (intptr_t)key;
    if (k < 0) return false;
    *out = k % 2 ? (uint32_t)(k % 5) : UINT32_MAX - (uint32_t)(k % 5);
    return true;
}

// The keys of every bucket, bucket by bucket, in their stored order.
std::vector<intptr_t> walk_order(_ht_node_t* ht) {
    std::vector<intptr_t> order;
    for (unsigned i = 0; ht->array && i < ht->array_size; ++i)
        for (_ls_node_t* node = _ls_front(ht->array[i]); node; node = node->next) order.push_back((intptr_t)node->extra);
    return order;
}

int record_and_release(void* data, void* extra) {
    (void)extra;
    g_seen.push_back((intptr_t)data);
    return -1;
}

// Draining releases the entries in the order a releasing walk takes, long
// buckets, empty ones and index included, and leaves a table that is empty
// yet whole: its buckets are empty lists, it finds nothing, and it takes
// entries again, index and all.
TEST_F(Containers, DrainReleasesInWalkOrderAndLeavesTheTableEmpty) {
    _ht_node_t* walked = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
    _ht_node_t* drained = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
    for (_ht_node_t* ht : {walked, drained}) {
        _ht_set_fine_hash(ht, crowded_fine_hash);
        // Keys 3 apart in a prime number of buckets: every bucket is used,
        // with a run of entries each; key 0 and below fill bucket 0 beside.
        for (intptr_t k = -20; k < 1200; k += 3) _ht_insert(ht, as_data(k), as_data(k * 10));
        ASSERT_NE(ht->index, nullptr);
    }
    g_seen.clear();
    _ht_foreach(walked, record_and_release);
    std::vector<intptr_t> walk = g_seen;
    g_seen.clear();
    _ht_drain(drained, record_and_release);
    EXPECT_EQ(g_seen, walk);
    EXPECT_EQ(walk.size(), 407u);
    EXPECT_EQ(_ht_count(drained), 0u);
    EXPECT_EQ(drained->index, nullptr);
    for (unsigned i = 0; i < drained->array_size; ++i)
        if (drained->array[i]) expect_list(drained->array[i], {});
    EXPECT_EQ(_ht_find(drained, as_data(7)), nullptr);
    for (intptr_t k = 0; k < 300; ++k) _ht_insert(drained, as_data(k), as_data(k + 1));
    EXPECT_NE(drained->index, nullptr);
    for (intptr_t k = 0; k < 300; ++k) {
        _ls_node_t* found = _ht_find(drained, as_data(k));
        ASSERT_NE(found, nullptr) << k;
        EXPECT_EQ(found->data, as_data(k + 1));
    }
    _ht_drain(nullptr, record_and_release);
    _ht_destroy(walked);
    _ht_destroy(drained);
}

// The same edits on a table with an index and one without must leave the
// same entries in the same order, and the indexed one must find exactly the
// keys it holds: through insertions past the threshold, replacements,
// removals by key and by entry, a walk that drops entries, and a clear.
TEST_F(Containers, IndexedTableMatchesPlainTable) {
    _ht_node_t* indexed = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
    _ht_node_t* plain = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
    _ht_set_fine_hash(indexed, crowded_fine_hash);
    std::map<intptr_t, intptr_t> model;
    auto set = [&](intptr_t k, intptr_t v) {
        for (_ht_node_t* ht : {indexed, plain}) {
            if (_ht_find(ht, as_data(k))) _ht_remove(ht, as_data(k), nullptr);
            _ht_set_or_insert(ht, as_data(k), as_data(v));
        }
        model[k] = v;
    };
    auto check = [&](const char* phase) {
        SCOPED_TRACE(phase);
        ASSERT_EQ(_ht_count(indexed), model.size());
        EXPECT_EQ(walk_order(indexed), walk_order(plain));
        for (intptr_t k = -700; k < 3100; ++k) {
            _ls_node_t* hit = _ht_find(indexed, as_data(k));
            auto want = model.find(k);
            if (want == model.end()) {
                EXPECT_EQ(hit, nullptr) << k;
            } else {
                ASSERT_NE(hit, nullptr) << k;
                EXPECT_EQ(hit->data, as_data(want->second)) << k;
            }
        }
    };
    for (intptr_t k = 0; k < 3000; ++k) set(k % 2 ? k : -k / 4, k);
    EXPECT_NE(indexed->index, nullptr);
    check("filled");
    for (intptr_t k = 0; k < 3000; k += 5) set(k, k + 100000);
    check("replaced");
    for (intptr_t k = 1; k < 3000; k += 3) {
        for (_ht_node_t* ht : {indexed, plain}) _ht_remove(ht, as_data(k), nullptr);
        model.erase(k);
    }
    check("removed by key");
    for (intptr_t k = 7; k < 3000; k += 11) {
        for (_ht_node_t* ht : {indexed, plain}) {
            _ls_node_t* entry = _ht_find(ht, as_data(k));
            if (!entry) continue;
            _ht_unlink(ht, ht->array[ht->hash(ht, as_data(k))], entry);
            lm_free(entry);
        }
        model.erase(k);
    }
    check("unlinked");
    g_drop.clear();
    for (auto& [k, v] : model)
        if (k % 4 == 0) g_drop.push_back(v);
    for (intptr_t v : g_drop)
        for (auto it = model.begin(); it != model.end(); ++it)
            if (it->second == v) {
                model.erase(it);
                break;
            }
    for (_ht_node_t* ht : {indexed, plain}) _ht_foreach(ht, drop_listed);
    g_drop.clear();
    check("walk dropped some");
    for (_ht_node_t* ht : {indexed, plain}) _ht_clear(ht);
    model.clear();
    EXPECT_EQ(indexed->index, nullptr);
    check("cleared");
    _ht_destroy(indexed);
    _ht_destroy(plain);
}

// Spreads keys over all 32 bits, so that an index past 2^19 slots needs
// hash bits its slots do not keep.
bool spread_fine_hash(void* key, uint32_t* out) {
    *out = (uint32_t)(intptr_t)key * 2654435761u;
    return true;
}

// An index grown past the 2^19 slots whose homes the hash bits kept in a
// slot tell alone still finds every key it holds, after growing and after
// removals have shifted its runs back, and none it does not.
TEST_F(Containers, IndexPastTheHashBitsItsSlotsKeepFindsEveryKey) {
    _ht_node_t* ht = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
    _ht_set_fine_hash(ht, spread_fine_hash);
    const intptr_t count = 300000;
    for (intptr_t k = 0; k < count; ++k) ASSERT_EQ(_ht_insert(ht, as_data(k), as_data(k + 1)), 1);
    EXPECT_GT(ht->index_capacity, 1u << 19);
    for (intptr_t k = 0; k < count; k += 3) ASSERT_EQ(_ht_remove(ht, as_data(k), nullptr), 1) << k;
    for (intptr_t k = 0; k < count + 10; ++k) {
        _ls_node_t* hit = _ht_find(ht, as_data(k));
        if (k % 3 == 0 || k >= count) {
            ASSERT_EQ(hit, nullptr) << k;
        } else {
            ASSERT_NE(hit, nullptr) << k;
            ASSERT_EQ(hit->data, as_data(k + 1)) << k;
        }
    }
    _ht_destroy(ht);
}

// An allocator that refuses everything once armed.
bool g_refuse = false;
void* refusing_alloc(size_t n) { return g_refuse ? nullptr : malloc(n); }

TEST_F(Containers, AllocationFailureLeavesContainersUnchanged) {
    lm_set_memory_manager(refusing_alloc, free);
    _ls_node_t* head = _ls_create();
    _ls_pushback(head, as_data(1));
    _ht_node_t* empty = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
    _ht_node_t* used = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
    _ht_set_or_insert(used, as_data(1), nullptr);
    g_refuse = true;
    EXPECT_EQ(_ls_create(), nullptr);
    EXPECT_EQ(_ls_pushback(head, as_data(2)), nullptr);
    EXPECT_EQ(_ls_insert_before(head, _ls_front(head), as_data(0)), nullptr);
    EXPECT_EQ(_ht_set_or_insert(empty, as_data(5), nullptr), 0);
    EXPECT_EQ(_ht_set_or_insert(used, as_data(1 + 193), nullptr), 0);
    EXPECT_EQ(_ht_set_or_insert(used, as_data(7), nullptr), 0);
    g_refuse = false;
    lm_set_memory_manager(nullptr, nullptr);
    expect_list(head, {1});
    EXPECT_EQ(_ht_count(empty), 0u);
    EXPECT_EQ(_ht_count(used), 1u);
    EXPECT_EQ(_ht_find(used, as_data(194)), nullptr);
    _ls_destroy(head);
    _ht_destroy(empty);
    _ht_destroy(used);
}

// Refuses only blocks as large as an index, once armed.
void* refusing_large_alloc(size_t n) { return g_refuse && n > 4096 ? nullptr : malloc(n); }

// An index that cannot grow is given up; the table goes on finding every
// key through its buckets, and builds an index again when it can.
TEST_F(Containers, IndexThatCannotGrowFallsBackToBuckets) {
    lm_set_memory_manager(refusing_large_alloc, free);
    _ht_node_t* ht = _ht_create(193, _ht_cmp_intptr, _ht_hash_intptr, nullptr);
    _ht_set_fine_hash(ht, crowded_fine_hash);
    intptr_t k = 0;
    while (ht->index_capacity == 0 || (ht->index_used + 1) * 2 <= ht->index_capacity) {
        ASSERT_EQ(_ht_set_or_insert(ht, as_data(k), as_data(k)), 1);
        ++k;
    }
    g_refuse = true;
    EXPECT_EQ(_ht_set_or_insert(ht, as_data(k), as_data(k)), 1);
    g_refuse = false;
    EXPECT_EQ(ht->index, nullptr);
    for (intptr_t i = 0; i <= k; ++i) ASSERT_NE(_ht_find(ht, as_data(i)), nullptr) << i;
    _ht_remove(ht, as_data(0), nullptr);
    _ht_set_or_insert(ht, as_data(0), nullptr);
    EXPECT_NE(ht->index, nullptr);
    lm_set_memory_manager(nullptr, nullptr);
    _ht_destroy(ht);
}

}  // namespace
