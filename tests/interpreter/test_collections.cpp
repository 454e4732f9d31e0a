// Arrays, lists, dictionaries and iterators driven directly through the
// core's records: lazy ranges, the cached index walk, the lock counter,
// iterators that outlive their collection, dictionary replacement order and
// the array cell rules. Every test ends with the core holding exactly the
// bytes it held before, so a leaked or doubly freed block fails it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lm_internal.h"

namespace {

// The braces zero the record first, so the bytes past the number are zero too. The record size
// test compares whole payloads with memcmp and relies on that.
lm_value_t int_value(int n) {
    lm_value_t v{};
    v.type = LM_TYPE_INTEGER;
    v.value.integer = n;
    return v;
}

// The value only borrows the text. The const is cast away to fit the field, so nothing may write
// to or free the text through this value; whatever stores it has to take its own copy.
lm_value_t str_value(const char* text) {
    lm_value_t v{};
    v.type = LM_TYPE_STRING;
    v.value.string = const_cast<char*>(text);
    return v;
}

// No holder is taken: the value is a second pointer to the iterator. When a call destroys the
// iterator and sets the value's type to nil, the plain pointer the test still has is dead.
lm_value_t list_it_value(_list_it_t* it) {
    lm_value_t v{};
    v.type = LM_TYPE_LIST_ITERATOR;
    v.value.list_it = it;
    return v;
}

// Reads the number without looking at the element's kind, so it may only be used on lists and
// nodes known to hold integers.
int element_int(_ls_node_t* node) { return ((_object_t*)node->data)->data.integer; }

// The list hangs off a head node that carries no element, which is why the walk starts at its next
// link. A range that has not been filled has no nodes and gives an empty vector here.
std::vector<int> ints_of(_list_t* coll) {
    std::vector<int> out;
    for (_ls_node_t* node = coll->list->next; node; node = node->next) out.push_back(element_int(node));
    return out;
}

// The reference answer for ranges, both ends included, counting down when b is below a: 5 to 1
// gives 5, 4, 3, 2, 1.
std::vector<int> range_of(int a, int b) {
    std::vector<int> out;
    // The end is tested after the value is stored and before the next step, so equal ends give one
    // value, and a range ending at INT_MAX never produces a number above it.
    for (long long v = a;; v += (b >= a ? 1 : -1)) {
        out.push_back((int)v);
        if (v == b) break;
    }
    return out;
}

// Filled in by count_error and shared by the whole suite; SetUp clears them before each test. They
// only move in a test that installs count_error as the handler.
int errors_reported = 0;
lm_error_e last_reported = LM_SUCCESS;

void count_error(lm_interpreter_t*, lm_error_e err, const char*, const char*, int, unsigned short, unsigned short,
                 int) {
    ++errors_reported;
    last_reported = err;
}

class Collections : public ::testing::Test {
protected:
    // Zeroed by hand instead of being opened with lm_open, so it has no error handler until a test
    // sets one, and nothing has to be closed at the end.
    lm_interpreter_t s{};
    int64_t start = 0;

    void SetUp() override {
        // A record lm_open makes is its own root; the records here report
        // their errors to it.
        s.root = &s;
        // Taken before the test body allocates anything. TearDown compares against it, so each
        // test has to give back every list, dictionary, iterator and array it makes.
        start = lmm_allocated_bytes();
        errors_reported = 0;
        last_reported = LM_SUCCESS;
    }
    void TearDown() override { EXPECT_EQ(lmm_allocated_bytes(), start) << "the core leaked or lost bytes"; }

    // A list as the script holds it: one holder, released with drop().
    _list_t* held_list() {
        // A new list's counter stands at 1 before anyone holds it, and _ref raises it to 2. That
        // is why the tests expect 2, not 1, for a list with a single holder, and 3 once a locking
        // iterator joins it.
        _list_t* coll = _create_list(&s);
        _ref(&coll->ref, coll);
        return coll;
    }
    // Pushes the values in order, so the value at position i of the vector becomes the element at
    // index i of the list.
    _list_t* held_ints(const std::vector<int>& values) {
        _list_t* coll = held_list();
        for (int v : values) {
            lm_value_t val = int_value(v);
            EXPECT_EQ(_push_list(coll, &val, nullptr), 1);
        }
        return coll;
    }
    // What LIST(a TO b) makes: no nodes, the first value and the signed extent.
    _list_t* held_range(int a, int b) {
        _list_t* coll = held_list();
        // The block has to come from the core's own allocator: the list gives it back, either when
        // it is filled or when it is dropped unfilled, and the byte counter must balance in both
        // cases.
        coll->range = (int*)lm_malloc(sizeof(int));
        *coll->range = a;
        // The sign carries the direction and both ends count: 1 TO 5 gives 4 + 1 = 5, 5 TO 1 gives
        // -4 - 1 = -5, and 3 TO 3 gives 0, which the next line turns into 1. The subtraction is
        // done in long long because two int ends may lie further apart than an int can hold; the
        // result itself must fit one.
        long long extent = (long long)b - a + (b > a ? 1 : b < a ? -1 : 0);
        coll->count = extent == 0 ? 1 : (int)extent;
        return coll;
    }
    // Same counting as held_list: creation leaves the counter at 1 and the holder makes it 2.
    _dict_t* held_dict() {
        _dict_t* coll = _create_dict(&s);
        _ref(&coll->ref, coll);
        return coll;
    }
    // Gives up the one holder that held_list took. If no locking iterator is left, this frees the
    // list and the pointer must not be used again.
    void drop(_list_t* coll) { _unref(&coll->ref, coll); }
    void drop(_dict_t* coll) { _unref(&coll->ref, coll); }
};

struct RangeCase {
    int a, b;
};

// Up, down, a single value, and both directions across zero. The last two touch INT_MAX and
// INT_MIN, where stepping or counting one too far in int would overflow. INT_MIN is written as a
// subtraction because 2147483648 does not fit an int literal.
const RangeCase RANGES[] = {
    {1, 5}, {5, 1}, {3, 3}, {-2, 1}, {0, -3}, {2147483645, 2147483647}, {-2147483647 - 1, -2147483646},
};

TEST_F(Collections, RangedListHasItsCountBeforeAndAfterFilling) {
    for (const RangeCase& c : RANGES) {
        SCOPED_TRACE(std::to_string(c.a) + " TO " + std::to_string(c.b));
        std::vector<int> expected = range_of(c.a, c.b);
        _list_t* coll = held_range(c.a, c.b);
        // Before filling, the count is signed: 5 TO 1 holds -5. Filling makes it the plain number
        // of nodes, 5, so code that reads the count of an unfilled range has to take its absolute
        // value.
        EXPECT_EQ((size_t)std::abs(coll->count), expected.size());
        EXPECT_EQ(coll->count < 0, c.b < c.a);
        _fill_ranged(coll);
        EXPECT_EQ(coll->range, nullptr);
        EXPECT_EQ((size_t)coll->count, expected.size());
        EXPECT_EQ(_ls_count(coll->list), expected.size());
        EXPECT_EQ(ints_of(coll), expected);
        _fill_ranged(coll);  // a filled list is left alone
        EXPECT_EQ(ints_of(coll), expected);
        drop(coll);
    }
}

TEST_F(Collections, IteratorWalksAnUnfilledRangeWithoutFillingIt) {
    for (const RangeCase& c : RANGES) {
        SCOPED_TRACE(std::to_string(c.a) + " TO " + std::to_string(c.b));
        _list_t* coll = held_range(c.a, c.b);
        // A locking iterator, because one that does not lock stays on the head and would never
        // advance.
        _list_it_t* it = _create_list_it(coll, true);
        std::vector<int> seen;
        while (_move_list_it_next(it)) {
            // On an unfilled range the iterator's position is the number itself, not a node, so
            // curr.node must not be read here.
            seen.push_back(it->curr.ranging);
            // The longest range in the table has five values, so a walk that misses its end fails
            // here instead of looping forever.
            ASSERT_LE(seen.size(), 8u);
        }
        EXPECT_EQ(seen, range_of(c.a, c.b));
        EXPECT_EQ(_move_list_it_next(it), nullptr) << "an exhausted range stays exhausted";
        // The range block is still there and no node was made: walking a long range costs no
        // memory per value.
        EXPECT_NE(coll->range, nullptr);
        EXPECT_EQ(_ls_count(coll->list), 0u);
        _destroy_list_it(it);
        drop(coll);
    }
}

TEST_F(Collections, NodeOperationsFillARangeFirst) {
    // The range still has no nodes when 4 is pushed. If the push did not fill it first, the list
    // would hold 4 alone and the values 1 to 3 would be lost.
    _list_t* coll = held_range(1, 3);
    lm_value_t val = int_value(4);
    EXPECT_EQ(_push_list(coll, &val, nullptr), 1);
    EXPECT_EQ(ints_of(coll), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(coll->count, 4);
    drop(coll);

    coll = held_range(3, 1);
    lm_value_t out{};
    // Index 2 of 3 TO 1 is the third value counting down, 1. The read fills the range, so the
    // removal that follows already works on nodes.
    EXPECT_EQ(_at_list(coll, 2, &out), 1);
    EXPECT_EQ(out.type, LM_TYPE_INTEGER);
    EXPECT_EQ(out.value.integer, 1);
    EXPECT_EQ(_remove_at_list(coll, 0), 1);
    EXPECT_EQ(ints_of(coll), (std::vector<int>{2, 1}));
    drop(coll);
}

// Whatever order the indices come in, each access must land on the right
// node and leave the cache on it; sizes around the halfway arithmetic and
// jumps in both directions exercise all three starting points.
TEST_F(Collections, IndexWalkReachesEveryIndexFromAnyCachedPosition) {
    // All the indices are valid for ten elements. The steps go forward and back by one, jump from
    // end to end, land near the middle, and once ask for the same index twice in a row (5, 5).
    const std::vector<std::vector<int>> sequences = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 9, 0, 9, 1, 8},
        {5, 0, 9, 4, 6, 3, 7, 2}, {4, 1, 2, 6, 8, 5, 5, 3, 0}, {9, 4, 5, 2, 7},
    };
    // One list serves all the sequences, so the cached position carries over from one to the next:
    // the first sequence ends on 9, and the second begins by asking for 9 again.
    _list_t* coll = held_ints({0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    for (const std::vector<int>& seq : sequences) {
        for (int i : seq) {
            SCOPED_TRACE("index " + std::to_string(i));
            lm_value_t out{};
            ASSERT_EQ(_at_list(coll, i, &out), 1);
            // Each element is ten times its index, so a walk that stops one node off shows up as a
            // wrong value, for example 40 where 50 was asked for.
            EXPECT_EQ(out.value.integer, i * 10);
            EXPECT_EQ(coll->cached_index, i);
            ASSERT_NE(coll->cached_node, nullptr);
            EXPECT_EQ(element_int(coll->cached_node), i * 10);
        }
    }
    drop(coll);

    // A fixed seed makes every run use the same indices, so a failure can be repeated.
    unsigned seed = 12345;
    // Small sizes, odd and even, starting from a single element, where the first node, the last
    // node and the cached node are all the same one.
    for (int size = 1; size <= 13; ++size) {
        std::vector<int> values;
        for (int i = 0; i < size; ++i) values.push_back(i * 7 + 1);
        coll = held_ints(values);
        for (int step = 0; step < 200; ++step) {
            seed = seed * 1103515245u + 12345u;
            // The index is taken from the upper bits because the low bits of this kind of
            // generator repeat after a short period.
            int i = (int)((seed >> 16) % (unsigned)size);
            _ls_node_t* node = _node_at_list(coll, i);
            ASSERT_NE(node, nullptr) << "size " << size << " index " << i;
            ASSERT_EQ(element_int(node), values[i]) << "size " << size << " index " << i;
        }
        drop(coll);
    }
}

TEST_F(Collections, IndexOutsideTheListIsRefused) {
    _list_t* coll = held_ints({1, 2, 3});
    // The two nearest indices outside a list of three, then the two extremes, where a distance
    // computed from the index could overflow if the range check came after it.
    for (int i : {-1, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(_node_at_list(coll, i), nullptr);
        // The result pointer may be null: the return value alone says whether the element exists.
        EXPECT_EQ(_at_list(coll, i, nullptr), 0);
        lm_value_t val = int_value(9);
        EXPECT_EQ(_set_list(coll, i, &val, nullptr), 0);
        EXPECT_EQ(_remove_at_list(coll, i), 0);
    }
    EXPECT_EQ(ints_of(coll), (std::vector<int>{1, 2, 3}));
    drop(coll);

    _list_t* empty = held_list();
    // Even index 0 lies outside an empty list; the head node must not be handed out as if it were
    // an element.
    EXPECT_EQ(_node_at_list(empty, 0), nullptr);
    drop(empty);
}

TEST_F(Collections, RemovingKeepsTheListLinkedAtBothEnds) {
    struct Case {
        std::vector<int> removals;
        std::vector<int> left;
    };
    // The 9 at the end of each expected list is the value pushed after the removals. Indices count
    // in the list as it then stands: {2, 2} removes the 2, after which index 2 is the 3, leaving
    // 0, 1, 4 and then 9.
    const Case cases[] = {
        {{4}, {0, 1, 2, 3, 9}}, {{0}, {1, 2, 3, 4, 9}}, {{2, 2}, {0, 1, 4, 9}}, {{0, 0, 0, 0, 0}, {9}},
        {{4, 3, 2, 1, 0}, {9}},
    };
    for (const Case& c : cases) {
        _list_t* coll = held_ints({0, 1, 2, 3, 4});
        for (int i : c.removals) {
            // Caches the last node before each removal. In the cases that remove from the end,
            // this is the very node about to be freed, so a cache that survived the removal would
            // point at freed memory.
            _at_list(coll, coll->count - 1, nullptr);  // leave a cached position behind
            EXPECT_EQ(_remove_at_list(coll, i), 1);
        }
        lm_value_t val = int_value(9);
        // Appending goes to the end of the list, so a tail link left pointing at a removed node
        // would lose the 9 or attach it to freed memory.
        _push_list(coll, &val, nullptr);
        EXPECT_EQ(ints_of(coll), c.left);
        // Reads from the back down through the index cache, where ints_of above only followed the
        // next links. Together they check both ways into the list.
        for (int i = coll->count - 1; i >= 0; --i) {
            lm_value_t out{};
            ASSERT_EQ(_at_list(coll, i, &out), 1);
            EXPECT_EQ(out.value.integer, c.left[i]) << "indexed read " << i << " after removals";
        }
        EXPECT_EQ(coll->count, (int)c.left.size());
        EXPECT_EQ(_ls_count(coll->list), c.left.size());
        EXPECT_EQ(element_int(coll->list->prev), 9) << "the head's last link follows removals";
        drop(coll);
    }
}

// The value stored may borrow the text of the element it replaces, as in
// l(0) = l(0); the copy has to be taken before the old element goes.
TEST_F(Collections, ReplacingAnElementWithItsOwnTextKeepsTheText) {
    _list_t* coll = held_list();
    lm_value_t val = str_value("kept");
    _push_list(coll, &val, nullptr);
    lm_value_t self{};
    // Hands back the element's own text, not a copy, so self points into the element that the next
    // call replaces.
    _at_list(coll, 0, &self);
    _object_t* made = nullptr;
    EXPECT_EQ(_set_list(coll, 0, &self, &made), 1);
    ASSERT_NE(made, nullptr);
    // The node stays in place and only its data is swapped for the new object, which is also what
    // the out pointer receives.
    EXPECT_EQ(coll->list->next->data, made);
    EXPECT_STREQ(made->data.string, "kept");
    EXPECT_EQ(made->is_ref, 0);
    drop(coll);
}

TEST_F(Collections, PlainRoutinesAreBorrowedByCollections) {
    struct Case {
        _routine_kind_e kind;
        uint8_t is_ref;
    };
    // Script and native routines are stored as borrowed pointers that the collection never
    // releases. A lambda is stored as owned (is_ref 0), so the collection releases it with the
    // element.
    const Case cases[] = {{_ROUTINE_SCRIPT, 1}, {_ROUTINE_NATIVE, 1}, {_ROUTINE_LAMBDA, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.kind);
        _routine_t routine{};
        routine.type = c.kind;
        lm_value_t val{};
        val.type = LM_TYPE_ROUTINE;
        val.value.routine = &routine;
        // Starts with one integer so that _set_list at index 0 has an element to replace. The
        // pushed routine sits behind it, reached through the head's prev link, which leads to the
        // last node.
        _list_t* coll = held_ints({0});
        _dict_t* dict = held_dict();
        ASSERT_EQ(_push_list(coll, &val, nullptr), 1);
        _object_t* pushed = (_object_t*)coll->list->prev->data;
        _object_t* replaced = nullptr;
        ASSERT_EQ(_set_list(coll, 0, &val, &replaced), 1);
        lm_value_t key = int_value(1);
        ASSERT_EQ(_set_dict(dict, &key, &val, nullptr, nullptr), 1);
        // A key object on the stack is enough for _ht_find, which compares kind and value; it is
        // never stored in the table.
        _object_t probe{};
        probe.type = _KIND_INTEGER;
        probe.data.integer = 1;
        _object_t* stored = (_object_t*)_ht_find(dict->dict, &probe)->data;
        EXPECT_EQ(pushed->is_ref, c.is_ref);
        EXPECT_EQ(replaced->is_ref, c.is_ref);
        EXPECT_EQ(stored->is_ref, c.is_ref);
        // The fake routines have no counters, so nothing may release them.
        pushed->type = _KIND_NIL;
        replaced->type = _KIND_NIL;
        stored->type = _KIND_NIL;
        drop(coll);
        drop(dict);
    }
}

// Lock transitions as locking iterators come and go and the list changes.
TEST_F(Collections, LockCounterFollowsIteratorsAndChanges) {
    // The lock counts the locking iterators, and its sign says whether the collection changed
    // while any of them existed: positive for unchanged, negative for changed.
    _list_t* coll = held_ints({1, 2});
    EXPECT_EQ(coll->lock, 0);
    _list_it_t* a = _create_list_it(coll, true);
    EXPECT_EQ(coll->lock, 1);
    _list_it_t* b = _create_list_it(coll, true);
    EXPECT_EQ(coll->lock, 2);
    // The counter's base of 1, the test's own holder and the two iterators make 4.
    EXPECT_EQ(*coll->ref.count, 4u) << "each locking iterator holds the list";
    lm_value_t val = int_value(3);
    _push_list(coll, &val, nullptr);
    // The change flips 2 to -2. The number still says how many iterators have to give their lock
    // back.
    EXPECT_EQ(coll->lock, -2);
    _list_it_t* c = _create_list_it(coll, true);
    // On a changed list the count grows away from zero, -2 to -3, so the mark stays. Plain
    // addition would give -1 and lose track of one iterator.
    EXPECT_EQ(coll->lock, -3) << "a new iterator does not hide an earlier change";
    _destroy_list_it(c);
    _destroy_list_it(a);
    EXPECT_EQ(coll->lock, -1);
    _destroy_list_it(b);
    // The mark disappears only with the last locking iterator. From 0 the next one starts at 1
    // again, with nothing held against it.
    EXPECT_EQ(coll->lock, 0);
    EXPECT_EQ(*coll->ref.count, 2u);
    a = _create_list_it(coll, true);
    EXPECT_EQ(coll->lock, 1);
    _destroy_list_it(a);

    _list_it_t* loose = _create_list_it(coll, false);
    EXPECT_EQ(coll->lock, 0);
    EXPECT_EQ(*coll->ref.count, 2u);
    // An iterator that does not lock raises only the weak count, from 1 to 2. It does not keep the
    // list alive, only the counters it needs to see whether the list is gone.
    EXPECT_EQ(*coll->ref.weak_count, 2u);
    _destroy_list_it(loose);
    EXPECT_EQ(coll->lock, 0) << "an iterator that never locked gives nothing back";
    EXPECT_EQ(*coll->ref.count, 2u);
    EXPECT_EQ(*coll->ref.weak_count, 1u);

    // The rule on a bare counter: 0 stays 0 because no iterator is there to warn, a negative lock
    // is already marked, and 3 becomes -3. Negating without looking at the sign would turn -2 back
    // into 2 and clear the mark.
    int16_t lock = 0;
    _touch_lock(&lock);
    EXPECT_EQ(lock, 0);
    lock = -2;
    _touch_lock(&lock);
    EXPECT_EQ(lock, -2);
    lock = 3;
    _touch_lock(&lock);
    EXPECT_EQ(lock, -3);
    drop(coll);
}

// Every kind of change turns a positive lock negative; a refused change is
// no change.
TEST_F(Collections, EveryChangeInvalidatesLockingIterators) {
    struct Case {
        const char* what;
        bool changes;
        int (*apply)(_list_t*, _dict_t*);
    };
    // Each case gets the list {1, 2} and the dictionary {1: 2} and uses only one of them. Index 5
    // and key 5 do not exist, so those two operations are refused and must leave the lock
    // positive.
    const Case cases[] = {
        {"push", true, [](_list_t* l, _dict_t*) { lm_value_t v = int_value(7); return _push_list(l, &v, nullptr); }},
        {"set", true, [](_list_t* l, _dict_t*) { lm_value_t v = int_value(7); return _set_list(l, 1, &v, nullptr); }},
        {"remove", true, [](_list_t* l, _dict_t*) { return _remove_at_list(l, 0); }},
        {"set out of range", false,
         [](_list_t* l, _dict_t*) { lm_value_t v = int_value(7); return _set_list(l, 5, &v, nullptr); }},
        {"remove out of range", false, [](_list_t* l, _dict_t*) { return _remove_at_list(l, 5); }},
        {"read", false, [](_list_t* l, _dict_t*) { return _at_list(l, 1, nullptr); }},
        {"dict store", true,
         [](_list_t*, _dict_t* d) { lm_value_t k = int_value(7), v = int_value(8); return _set_dict(d, &k, &v, nullptr, nullptr); }},
        {"dict replace", true,
         [](_list_t*, _dict_t* d) { lm_value_t k = int_value(1), v = int_value(8); return _set_dict(d, &k, &v, nullptr, nullptr); }},
        {"dict remove", true, [](_list_t*, _dict_t* d) { lm_value_t k = int_value(1); return _remove_dict(d, &k); }},
        {"dict remove missing", false, [](_list_t*, _dict_t* d) { lm_value_t k = int_value(5); return _remove_dict(d, &k); }},
        {"dict find", false, [](_list_t*, _dict_t* d) { lm_value_t k = int_value(1); return _find_dict(d, &k, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _list_t* coll = held_ints({1, 2});
        _dict_t* dict = held_dict();
        lm_value_t k = int_value(1), v = int_value(2);
        _set_dict(dict, &k, &v, nullptr, nullptr);
        // One locking iterator on each collection, so both locks start at 1. The collection a case
        // does not touch has to stay there.
        _list_it_t* lit = _create_list_it(coll, true);
        _dict_it_t* dit = _create_dict_it(dict, true);
        c.apply(coll, dict);
        // The names beginning with "dict" choose which lock is expected to change, so a new case
        // for the dictionary needs that prefix.
        bool list_case = std::string(c.what).rfind("dict", 0) != 0;
        int16_t changed = list_case ? coll->lock : dict->lock;
        int16_t other = list_case ? dict->lock : coll->lock;
        EXPECT_EQ(changed, c.changes ? -1 : 1);
        EXPECT_EQ(other, 1);
        _destroy_list_it(lit);
        _destroy_dict_it(dit);
        // Releasing the iterator takes -1 back to 0 just as it would take 1 back to 0.
        EXPECT_EQ(coll->lock, 0);
        EXPECT_EQ(dict->lock, 0);
        drop(coll);
        drop(dict);
    }

    _list_t* ranged = held_range(1, 3);
    _list_it_t* it = _create_list_it(ranged, true);
    // Filling replaces numbers with nodes, so an iterator whose position is a number no longer
    // fits the list and has to be marked like any other.
    _fill_ranged(ranged);
    EXPECT_EQ(ranged->lock, -1) << "filling is a change";
    _destroy_list_it(it);
    drop(ranged);
}

// A changed collection leaves its iterators where they stand: the entry or
// node under them may be gone, and the caller reports the iterator invalid.
TEST_F(Collections, MovesStopWhereTheLockSaysSo) {
    _list_t* coll = held_ints({1, 2, 3});
    _list_it_t* it = _create_list_it(coll, true);
    ASSERT_EQ(_move_list_it_next(it), it);
    _ls_node_t* at = it->curr.node;
    EXPECT_EQ(element_int(at), 1);
    // Removes the 3 while the iterator stands on the 1. Its own node is untouched, yet it may not
    // move: the lock records only that something changed, not where.
    _remove_at_list(coll, 2);
    // The iterator itself comes back rather than null. Null means the end was reached, so a caller
    // can tell a finished walk from an interrupted one.
    EXPECT_EQ(_move_list_it_next(it), it);
    EXPECT_EQ(it->curr.node, at);
    _destroy_list_it(it);

    _list_it_t* loose = _create_list_it(coll, false);
    EXPECT_EQ(_move_list_it_next(loose), loose) << "a list nothing locks does not move its iterators";
    // Still on the head, where a new iterator starts, so curr.node holds no element here and its
    // data must not be read.
    EXPECT_EQ(loose->curr.node, coll->list);
    _destroy_list_it(loose);
    drop(coll);

    _list_t* ranged = held_range(1, 3);
    it = _create_list_it(ranged, true);
    ASSERT_EQ(_move_list_it_next(it), it);
    _fill_ranged(ranged);
    EXPECT_EQ(_move_list_it_next(it), it) << "a range filled under its iterator is not read as nodes";
    // The position keeps its last number, 1. Treating it as a node pointer after the fill would
    // follow an address made out of an integer.
    EXPECT_EQ(it->curr.ranging, 1);
    _destroy_list_it(it);
    drop(ranged);

    _dict_t* dict = held_dict();
    for (int i = 0; i < 3; ++i) {
        lm_value_t k = int_value(i), v = int_value(i);
        _set_dict(dict, &k, &v, nullptr, nullptr);
    }
    _dict_it_t* dit = _create_dict_it(dict, false);
    // Lists and dictionaries differ here: without a lock, moving a list iterator returns the
    // iterator unmoved, while a dictionary iterator reports the end.
    EXPECT_EQ(_move_dict_it_next(dit), nullptr) << "a dictionary nothing locks yields nothing";
    _destroy_dict_it(dit);
    dit = _create_dict_it(dict, true);
    ASSERT_EQ(_move_dict_it_next(dit), dit);
    _ls_node_t* entry = dit->curr_node;
    // The key is read from the entry because which of the three comes first depends on the hash.
    // It has to be read before the replacement below, which frees this entry.
    lm_value_t k = int_value(((_object_t*)entry->extra)->data.integer);
    lm_value_t v = int_value(99);
    _set_dict(dict, &k, &v, nullptr, nullptr);  // frees the entry the iterator stands on
    EXPECT_EQ(_move_dict_it_next(dit), dit);
    // Only the address is compared. The entry has been freed, so it must not be looked into.
    EXPECT_EQ(dit->curr_node, entry);
    _destroy_dict_it(dit);
    drop(dict);
}

// A list freed while iterators still exist leaves its counters to them; the
// last iterator frees them. Run for both collection kinds.
TEST_F(Collections, IteratorOutlivesItsCollection) {
    // Lists and dictionaries behind untyped pointers, so that one loop runs the same steps on
    // both. make returns the address of the record's counters and hands out the record, already
    // held once.
    struct Kind {
        const char* what;
        _ref_t* (*make)(lm_interpreter_t*, void**);
        void* (*iterate)(void*);
        bool (*moves)(void*);
        void (*destroy)(void*);
    };
    const Kind kinds[] = {
        {"list",
         [](lm_interpreter_t* s, void** rec) {
             _list_t* l = _create_list(s);
             _ref(&l->ref, l);
             lm_value_t v = str_value("element");
             _push_list(l, &v, nullptr);
             *rec = l;
             return &l->ref;
         },
         [](void* rec) { return (void*)_create_list_it((_list_t*)rec, false); },
         [](void* it) { return _move_list_it_next((_list_it_t*)it) != nullptr; },
         [](void* it) { _destroy_list_it((_list_it_t*)it); }},
        {"dict",
         [](lm_interpreter_t* s, void** rec) {
             _dict_t* d = _create_dict(s);
             _ref(&d->ref, d);
             lm_value_t k = str_value("key"), v = str_value("value");
             _set_dict(d, &k, &v, nullptr, nullptr);
             *rec = d;
             return &d->ref;
         },
         [](void* rec) { return (void*)_create_dict_it((_dict_t*)rec, false); },
         [](void* it) { return _move_dict_it_next((_dict_it_t*)it) != nullptr; },
         [](void* it) { _destroy_dict_it((_dict_it_t*)it); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        void* record = nullptr;
        _ref_t* ref = k.make(&s, &record);
        // The counters are separate blocks, and their addresses are copied out because ref lies
        // inside the record: once the record is freed, ref can no longer be read.
        unsigned* count = ref->count;
        unsigned* weak = ref->weak_count;
        void* first = k.iterate(record);
        void* second = k.iterate(record);
        // One for the collection itself and one for each iterator. The collection's own share is
        // not given back when the record is freed, so it still reads 3 afterwards.
        EXPECT_EQ(*weak, 3u);
        EXPECT_EQ(_unref(ref, record), 1);  // the collection is freed here
        EXPECT_EQ(*count, 1u) << "the counters stay behind for the iterators";
        EXPECT_EQ(*weak, 3u);
        // The iterator must learn from the counters that the collection is gone, without touching
        // the freed record.
        EXPECT_FALSE(k.moves(first)) << "an iterator of a freed collection is at its end";
        k.destroy(first);
        EXPECT_EQ(*weak, 2u);
        // With the last iterator gone the counter blocks are freed as well, so count and weak must
        // not be read after this.
        k.destroy(second);  // frees the counters
    }

    // A locking iterator is the list's last holder: destroying it frees the
    // list, and the counters with it.
    _list_t* coll = held_ints({1});
    _list_it_t* it = _create_list_it(coll, true);
    drop(coll);
    // The base of 1 and the iterator's own hold: the test's holder is gone, and the list lives on
    // through the iterator alone.
    EXPECT_EQ(*it->weak_ref.count, 2u);
    _destroy_list_it(it);
}

TEST_F(Collections, IteratorCounterOverflowIsReported) {
    // The list was made for s, whose root is s itself, so the error raised below comes back to
    // this handler.
    s.error_handler = count_error;
    _list_t* coll = held_list();
    *coll->ref.weak_count = UINT_MAX;
    // With the weak count forced to its maximum, one more iterator would wrap it to 0 and the
    // counters would look unused. The iterator is still made, so the test destroys it after
    // putting the count back to 2: the list and this iterator.
    _list_it_t* it = _create_list_it(coll, false);
    EXPECT_EQ(s.last_error, LM_OVERFLOW);
    EXPECT_EQ(errors_reported, 1);
    EXPECT_EQ(last_reported, LM_OVERFLOW);
    *coll->ref.weak_count = 2;
    _destroy_list_it(it);
    drop(coll);
}

// Two keys that land in one bucket, found by hashing rather than assumed.
std::vector<int> colliding_keys(_dict_t* dict, int how_many) {
    // Takes the first base that has enough partners in its bucket. The keys come out in ascending
    // order with the base first, so the order of insertion is known to the caller.
    for (int base = 0; base < 1000; ++base) {
        _object_t a{};
        a.type = _KIND_INTEGER;
        a.data.integer = base;
        unsigned bucket = _ht_hash_object(dict->dict, &a);
        std::vector<int> keys{base};
        for (int other = base + 1; other < 100000 && (int)keys.size() < how_many; ++other) {
            _object_t b{};
            b.type = _KIND_INTEGER;
            b.data.integer = other;
            if (_ht_hash_object(dict->dict, &b) == bucket) keys.push_back(other);
        }
        if ((int)keys.size() == how_many) return keys;
    }
    // An empty result means no such group was found; the caller checks the size before using the
    // keys.
    return {};
}

std::vector<int> bucket_keys(_dict_t* dict, int key) {
    _object_t probe{};
    probe.type = _KIND_INTEGER;
    probe.data.integer = key;
    // The hash function already reduces its result to a bucket index, so it can be used directly.
    // The bucket must have held an entry before: an unused slot is null, and this code does not
    // check for that.
    _ls_node_t* bucket = dict->dict->array[_ht_hash_object(dict->dict, &probe)];
    std::vector<int> out;
    for (_ls_node_t* node = bucket->next; node; node = node->next) out.push_back(((_object_t*)node->extra)->data.integer);
    return out;
}

TEST_F(Collections, ReplacingADictionaryEntryMovesItToTheBucketEnd) {
    _dict_t* dict = held_dict();
    // Three keys in one bucket, because order within a bucket can only be seen with several
    // entries, and with three a move to the end differs from a swap of two.
    std::vector<int> keys = colliding_keys(dict, 3);
    ASSERT_EQ(keys.size(), 3u);
    for (int key : keys) {
        lm_value_t k = int_value(key), v = str_value("first");
        ASSERT_EQ(_set_dict(dict, &k, &v, nullptr, nullptr), 1);
    }
    EXPECT_EQ(bucket_keys(dict, keys[0]), keys);
    _object_t probe{};
    probe.type = _KIND_INTEGER;
    probe.data.integer = keys[0];

    // The key may also be given as a ready object in place of a key value. The dictionary then
    // takes the object over and stores it as it is, so the test does not destroy it.
    _object_t* new_key = _create_object();
    new_key->type = _KIND_INTEGER;
    new_key->data.integer = keys[0];
    lm_value_t v = str_value("second");
    ASSERT_EQ(_set_dict(dict, nullptr, &v, new_key, nullptr), 1);
    // The old entry is removed and a new one appended, so k0, k1, k2 becomes k1, k2, k0. The count
    // stays at 3 because one entry went and one came.
    EXPECT_EQ(bucket_keys(dict, keys[0]), (std::vector<int>{keys[1], keys[2], keys[0]}));
    EXPECT_EQ(dict->dict->count, 3u);
    _ls_node_t* entry = _ht_find(dict->dict, &probe);
    EXPECT_EQ(entry->extra, new_key) << "the key object is replaced too";
    EXPECT_STREQ(((_object_t*)entry->data)->data.string, "second");

    // A dictionary iterator yields bucket order, insertion order within it.
    _dict_it_t* it = _create_dict_it(dict, true);
    std::vector<int> seen;
    while (_move_dict_it_next(it)) seen.push_back(((_object_t*)it->curr_node->extra)->data.integer);
    EXPECT_EQ(seen, (std::vector<int>{keys[1], keys[2], keys[0]}));
    EXPECT_EQ(_move_dict_it_next(it), nullptr);
    _destroy_dict_it(it);
    drop(dict);
}

TEST_F(Collections, DictionaryIteratorVisitsBucketsInOrder) {
    _dict_t* dict = held_dict();
    const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    for (const char* w : words) {
        lm_value_t k = str_value(w), v = int_value((int)strlen(w));
        _set_dict(dict, &k, &v, nullptr, nullptr);
    }
    // The expected order is read from the table itself, bucket by bucket, so the test holds
    // whichever buckets the words land in. Slots that were never used are null and are skipped.
    std::vector<std::string> expected;
    for (unsigned b = 0; b < dict->dict->array_size; ++b)
        if (dict->dict->array[b])
            for (_ls_node_t* n = dict->dict->array[b]->next; n; n = n->next)
                expected.push_back(((_object_t*)n->extra)->data.string);
    ASSERT_EQ(expected.size(), 8u);
    _dict_it_t* it = _create_dict_it(dict, true);
    std::vector<std::string> seen;
    while (_move_dict_it_next(it)) seen.push_back(((_object_t*)it->curr_node->extra)->data.string);
    EXPECT_EQ(seen, expected);
    _destroy_dict_it(it);

    _dict_t* empty = held_dict();
    it = _create_dict_it(empty, true);
    // An empty dictionary has to report its end on the first move, with no entry to stand on.
    EXPECT_EQ(_move_dict_it_next(it), nullptr);
    _destroy_dict_it(it);
    drop(empty);
    drop(dict);
}

// The bytes of a key that its kind uses: a user type's whole payload, one
// word of any other kind, whose element records end there; the rest count
// as zeros.
unsigned char used_byte(const _object_t& key, int i) {
    return i < (int)_payload_bytes(key.type) ? key.data.raw[i] : 0;
}

// A key's bucket is h = h * 5 + byte over the kind and the bytes of the
// value, the same whatever lies past the bytes its kind uses, so a
// dictionary keeps its order of iteration.
TEST_F(Collections, KeyBucketIsTheHashOfTheBytesTheKindUses) {
    struct Case {
        const char* name;
        _data_e type;
        int integer;
        unsigned char fill;
        int dirty_byte;
    };
    // A dirty_byte of -1 leaves the payload alone. The integer cases with a dirty byte set one
    // beyond the number, and used_byte decides through _payload_bytes whether it belongs to the
    // key.
    const Case cases[] = {
        {"zero", _KIND_INTEGER, 0, 0, -1},
        {"negative", _KIND_INTEGER, -123457, 0, -1},
        {"largest", _KIND_INTEGER, INT_MAX, 0, -1},
        {"byte past the number", _KIND_INTEGER, 42, 0, 5},
        {"byte in a later word", _KIND_INTEGER, 42, 0, 37},
        {"last byte", _KIND_INTEGER, -1, 0, LM_USERTYPE_SIZE - 1},
        {"every byte set", _KIND_USERTYPE, 0, 0xA5, -1},
        {"user type's last byte", _KIND_USERTYPE, 0, 0, LM_USERTYPE_SIZE - 1},
    };
    // The same keys are tried with three table sizes, since only the final remainder depends on
    // the size. No entry is stored: the table is there to give the hash function its size.
    for (unsigned size : {2u, 193u, 4099u}) {
        _ht_node_t* table = _ht_create(size, _ht_cmp_object, _ht_hash_object, nullptr);
        for (const Case& c : cases) {
            _object_t key{};
            key.type = c.type;
            memset(key.data.raw, c.fill, sizeof(key.data.raw));
            if (c.type == _KIND_INTEGER) key.data.integer = c.integer;
            if (c.dirty_byte >= 0) key.data.raw[c.dirty_byte] = 0x9C;
            unsigned h = (unsigned)key.type;
            // The loop runs over the full payload even for an integer, because an unused byte adds
            // 0 but still multiplies h by 5. Stopping early would give another bucket. Unsigned
            // arithmetic wraps, which is part of the result.
            for (int i = 0; i < LM_USERTYPE_SIZE; ++i) h = h * 5u + used_byte(key, i);
            EXPECT_EQ(_ht_hash_object(table, &key), h % size) << c.name << ", " << size << " buckets";
        }
        _ht_destroy(table);
    }
}

// Keys of one kind order as the bytes their kind uses do from the last one
// down, so that equal values meet and unequal ones keep their order.
TEST_F(Collections, KeyOrderIsThatOfTheBytesFromTheLastDown) {
    struct Case {
        const char* name;
        _data_e type;
        int a, b;
        int dirty_byte;
        unsigned char dirty_a, dirty_b;
    };
    // The order is that of bytes, not of numbers. With the lowest byte stored first, -1 is all
    // 0xFF and sorts after 1, and 0x0100 sorts after 0x00FF because the second byte, 1 against 0,
    // is looked at before the first.
    const Case cases[] = {
        {"equal", _KIND_INTEGER, 7, 7, -1, 0, 0},
        {"low byte", _KIND_INTEGER, 7, 8, -1, 0, 0},
        {"sign byte", _KIND_INTEGER, -1, 1, -1, 0, 0},
        {"within one word", _KIND_INTEGER, 0x0100, 0x00FF, -1, 0, 0},
        {"byte past the number", _KIND_INTEGER, 9, 9, 5, 1, 2},
        {"a later word does not count", _KIND_INTEGER, 9, 1, 40, 1, 2},
        {"a user type's later word wins", _KIND_USERTYPE, 9, 1, 40, 1, 2},
        {"a user type's last byte", _KIND_USERTYPE, 0, 0, LM_USERTYPE_SIZE - 1, 0x80, 0x7F},
    };
    for (const Case& c : cases) {
        _object_t a{}, b{};
        a.type = b.type = c.type;
        a.data.integer = c.a;
        b.data.integer = c.b;
        if (c.dirty_byte >= 0) {
            a.data.raw[c.dirty_byte] = c.dirty_a;
            b.data.raw[c.dirty_byte] = c.dirty_b;
        }
        int expected = 0;
        // Goes from the last byte down and stops at the first difference. In the user type case
        // with 9 and 1, byte 40 holds 1 and 2, so a is the smaller one and the leading numbers are
        // never reached.
        for (int i = LM_USERTYPE_SIZE - 1; i >= 0 && !expected; --i)
            if (used_byte(a, i) != used_byte(b, i)) expected = used_byte(a, i) < used_byte(b, i) ? -1 : 1;
        EXPECT_EQ(_ht_cmp_object(&a, &b), expected) << c.name;
        // Swapping the keys must flip the sign, or a look-up could depend on which of the two is
        // the stored key.
        EXPECT_EQ(_ht_cmp_object(&b, &a), -expected) << c.name;
    }
}

// An element of a kind that uses one word of data is a short record; a user
// type keeps a whole one and reads back entire, in lists and dictionaries
// alike, and so does one moved out of a whole object.
TEST_F(Collections, ElementRecordsAreSizedForTheirKind) {
    lm_value_t user{};
    user.type = LM_TYPE_USERTYPE;
    // Each byte differs from its neighbour, so a record cut short or copied with an offset cannot
    // read back as equal.
    for (int i = 0; i < LM_USERTYPE_SIZE; ++i) user.value.usertype[i] = (unsigned char)(i + 1);
    lm_value_t real{};
    real.type = LM_TYPE_REAL;
    real.value.real = 2.5f;
    const unsigned short_record = (unsigned)_COMPACT_OBJECT_BYTES;
    struct Case {
        const char* name;
        lm_value_t value;
        unsigned bytes;
    };
    const Case cases[] = {
        {"integer", int_value(-7), short_record},
        {"real", real, short_record},
        {"text", str_value("word"), short_record},
        {"nil", lm_value_t{}, short_record},
        {"user type", user, (unsigned)sizeof(_object_t)},
    };
    _list_t* list = held_list();
    _dict_t* dict = held_dict();
    for (const Case& c : cases) {
        lm_value_t v = c.value;
        ASSERT_EQ(_push_list(list, &v, nullptr), 1) << c.name;
        _object_t* element = (_object_t*)_ls_back(list->list)->data;
        EXPECT_EQ(lm_block_size(element), c.bytes) << c.name;
        ASSERT_EQ(_set_dict(dict, &v, &v, nullptr, nullptr), 1) << c.name;
        // The list's own element serves as the probe. It may be a short record, so hashing and
        // comparing must not read past the bytes its kind uses, which would lie beyond the end of
        // the block.
        _ls_node_t* entry = _ht_find(dict->dict, element);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(lm_block_size(entry->extra), c.bytes) << c.name;
        EXPECT_EQ(lm_block_size(entry->data), c.bytes) << c.name;

        lm_value_t back{};
        ASSERT_EQ(_at_list(list, list->count - 1, &back), 1) << c.name;
        EXPECT_EQ(back.type, c.value.type) << c.name;
        // Texts are compared by content because the list keeps its own copy at another address.
        // For the other kinds all the bytes of the value must match, including the unused ones,
        // which have to read back as zero.
        if (c.value.type == LM_TYPE_STRING)
            EXPECT_STREQ(back.value.string, c.value.value.string);
        else
            EXPECT_EQ(memcmp(&back.value, &c.value.value, sizeof(back.value)), 0) << c.name;

        _object_t* whole = nullptr;
        _create_internal_object_from_public_value(&v, &whole);
        // The contents move into a record of the right size, text included. That is why the old
        // record is released with a plain lm_free: destroying it as an object would free the text
        // that moved now owns.
        _object_t* moved = _element_of(whole);
        lm_free(whole);
        EXPECT_EQ(lm_block_size(moved), c.bytes) << c.name;
        EXPECT_EQ(_ht_cmp_object(moved, element), 0) << c.name;
        _destroy_object(moved, nullptr);
    }
    drop(list);
    drop(dict);
}

TEST_F(Collections, DictionaryLookUpAndRemoval) {
    _dict_t* dict = held_dict();
    lm_value_t k = str_value("here"), v = str_value("value");
    _set_dict(dict, &k, &v, nullptr, nullptr);

    lm_value_t out{};
    // Set to a real beforehand so that the miss has something to overwrite; an untouched result
    // would still show 1.5.
    out.type = LM_TYPE_REAL;
    out.value.real = 1.5f;
    lm_value_t missing = str_value("absent");
    // With a result pointer, a missing key still returns 1 and is recognised by the unknown type
    // in the result. Without one, the return value says whether the key is there, as the 0 below
    // shows.
    EXPECT_EQ(_find_dict(dict, &missing, &out), 1);
    EXPECT_EQ(out.type, LM_TYPE_UNKNOWN);
    EXPECT_EQ(out.value.integer, 0);
    EXPECT_EQ(_find_dict(dict, &missing, nullptr), 0);

    lm_value_t present = str_value("here");
    EXPECT_EQ(_find_dict(dict, &present, nullptr), 1);
    ASSERT_EQ(_find_dict(dict, &present, &out), 1);
    EXPECT_EQ(out.type, LM_TYPE_STRING);
    EXPECT_STREQ(out.value.string, "value");

    int64_t before = lmm_allocated_bytes();
    EXPECT_EQ(_remove_dict(dict, &missing), 0);
    // A removal that finds nothing must neither free an entry nor keep the object it built for the
    // search.
    EXPECT_EQ(lmm_allocated_bytes(), before);
    EXPECT_EQ(dict->dict->count, 1u);
    EXPECT_EQ(_remove_dict(dict, &present), 1);
    EXPECT_EQ(dict->dict->count, 0u);
    EXPECT_EQ(_find_dict(dict, &present, nullptr), 0);

    // The integer 1 and the real 1.0 are different keys.
    lm_value_t one = int_value(1), real_one{}, x = int_value(5);
    real_one.type = LM_TYPE_REAL;
    real_one.value.real = 1.0f;
    _set_dict(dict, &one, &x, nullptr, nullptr);
    // The kind takes part in both the hash and the comparison, so equal numbers of different kinds
    // never meet.
    EXPECT_EQ(_find_dict(dict, &real_one, nullptr), 0);

    // A counted key hands its holder to the look-up, which releases it: the
    // caller must not release the key value again.
    _list_t* coll = held_list();
    for (int (*use)(_dict_t*, lm_value_t*) : {
             +[](_dict_t* d, lm_value_t* k) { return _find_dict(d, k, nullptr); },
             +[](_dict_t* d, lm_value_t* k) { return _remove_dict(d, k); },
         }) {
        _ref(&coll->ref, coll);  // the holder the key value carries
        lm_value_t key{};
        key.type = LM_TYPE_LIST;
        key.value.list = coll;
        EXPECT_EQ(use(dict, &key), 0);
        // The list stood at 2, the key's holder made it 3, and the call brought it back to 2,
        // although the key was not found.
        EXPECT_EQ(*coll->ref.count, 2u);
    }
    drop(coll);
    drop(dict);
}

// Iterators are never stored in a collection: one that nothing locks is
// destroyed on refusal, a locking one is left to its variable.
TEST_F(Collections, IteratorsAreRefusedAsElementsKeysAndValues) {
    _list_t* coll = held_ints({1});
    _dict_t* dict = held_dict();
    struct Case {
        const char* what;
        int (*offer)(_list_t* target_list, _dict_t* target_dict, lm_value_t* it);
    };
    const Case cases[] = {
        {"push", [](_list_t* l, _dict_t*, lm_value_t* it) { return _push_list(l, it, nullptr); }},
        {"set", [](_list_t* l, _dict_t*, lm_value_t* it) { return _set_list(l, 0, it, nullptr); }},
        {"dict key",
         [](_list_t*, _dict_t* d, lm_value_t* it) { lm_value_t v = int_value(1); return _set_dict(d, it, &v, nullptr, nullptr); }},
        {"dict value",
         [](_list_t*, _dict_t* d, lm_value_t* it) { lm_value_t k = int_value(1); return _set_dict(d, &k, it, nullptr, nullptr); }},
        {"find key", [](_list_t*, _dict_t* d, lm_value_t* it) { return _find_dict(d, it, nullptr); }},
        {"remove key", [](_list_t*, _dict_t* d, lm_value_t* it) { return _remove_dict(d, it); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A look-up only refuses the iterator and leaves it alive, so in that one case the test
        // has to destroy it. The other calls destroy it themselves, and a second destroy would
        // free it twice.
        bool purges = std::string(c.what) != "find key";
        _list_it_t* loose = _create_list_it(coll, false);
        lm_value_t offered = list_it_value(loose);
        EXPECT_EQ(c.offer(coll, dict, &offered), 0);
        if (purges) {
            EXPECT_EQ(*coll->ref.weak_count, 1u) << "the refused iterator is destroyed";
            // The offered value is turned into nil, so the caller is not left with a pointer to
            // the freed iterator.
            EXPECT_EQ(offered.type, LM_TYPE_NIL);
        } else {
            _destroy_list_it(loose);
        }

        _list_it_t* locking = _create_list_it(coll, true);
        offered = list_it_value(locking);
        EXPECT_EQ(c.offer(coll, dict, &offered), 0);
        EXPECT_EQ(coll->lock, 1) << "a locking iterator survives and nothing changed";
        EXPECT_EQ(static_cast<_list_it_t*>(offered.value.list_it), locking);  // a copy: the packed member may be misaligned
        _destroy_list_it(locking);
    }
    EXPECT_EQ(ints_of(coll), (std::vector<int>{1}));
    // Not even the case with a valid key and an iterator as its value may leave an entry behind.
    EXPECT_EQ(dict->dict->count, 0u);
    drop(coll);
    drop(dict);
}

TEST_F(Collections, PurgeDestroysOnlyIteratorsNothingLocks) {
    _list_t* coll = held_ints({1});
    lm_value_t number = int_value(4);
    EXPECT_EQ(_try_purge_it(&number, nullptr), 0);
    EXPECT_EQ(_try_purge_it(nullptr, nullptr), 0);

    lm_value_t loose = list_it_value(_create_list_it(coll, false));
    EXPECT_EQ(_try_purge_it(&loose, nullptr), 1);
    EXPECT_EQ(*coll->ref.weak_count, 1u);
    EXPECT_EQ(loose.type, LM_TYPE_NIL) << "the value no longer shows the freed iterator";

    _object_t* obj = _create_object();
    obj->type = _KIND_LIST_ITERATOR;
    obj->data.list_it = _create_list_it(coll, false);
    // The number is no iterator, so the call goes on to the object given as its second argument.
    EXPECT_EQ(_try_purge_it(&number, obj), 1) << "with no iterator value the object is examined";
    EXPECT_EQ(obj->type, _KIND_NIL);
    // The purge freed the iterator and turned the object into nil, but the object itself still
    // belongs to the caller.
    _destroy_object(obj, nullptr);

    _list_it_t* locking = _create_list_it(coll, true);
    lm_value_t held = list_it_value(locking);
    // Also 1 although nothing was destroyed: the result says that an iterator was found, not that
    // it is gone. The caller has to look at the value's type to tell the two apart.
    EXPECT_EQ(_try_purge_it(&held, nullptr), 1);
    EXPECT_EQ(static_cast<_list_it_t*>(held.value.list_it), locking);
    EXPECT_EQ(coll->lock, 1);
    _destroy_list_it(locking);
    drop(coll);
}

TEST_F(Collections, AssigningAnIterator) {
    _list_t* coll = held_ints({1, 2, 3});

    _object_t plain{};
    plain.type = _KIND_INTEGER;
    _object_t target{};
    // Anything but an iterator gives 0 and leaves the target as it was, so the caller can go on
    // with the ordinary assignment.
    EXPECT_EQ(_assign_with_it(&target, &plain), 0);
    EXPECT_EQ(target.type, _KIND_NIL);

    // A variable's iterator assigned to another variable: a fresh one at the
    // start of the same list.
    _object_t first{};
    first.type = _KIND_LIST_ITERATOR;
    first.data.list_it = _create_list_it(coll, true);
    // Moves the first iterator off the start, so that a copied position would differ from a fresh
    // one.
    _move_list_it_next(first.data.list_it);
    _object_t second{};
    EXPECT_EQ(_assign_with_it(&second, &first), 1);
    ASSERT_EQ(second.type, _KIND_LIST_ITERATOR);
    EXPECT_NE(second.data.list_it, first.data.list_it);
    EXPECT_EQ(second.data.list_it->list, coll);
    EXPECT_EQ(second.data.list_it->curr.node, coll->list) << "the position is not copied";
    EXPECT_TRUE(second.data.list_it->locking);
    EXPECT_EQ(coll->lock, 2);
    // Base 1, the test's holder, and one hold for each of the two iterators, which are
    // independent: each gives its lock and its hold back by itself.
    EXPECT_EQ(*coll->ref.count, 4u);
    _dispose_object(&first);
    _dispose_object(&second);
    EXPECT_EQ(coll->lock, 0);

    // The result of ITERATOR is taken over and starts locking.
    _object_t fresh{};
    fresh.type = _KIND_LIST_ITERATOR;
    _list_it_t* loose = _create_list_it(coll, false);
    fresh.data.list_it = loose;
    _object_t var{};
    EXPECT_EQ(_assign_with_it(&var, &fresh), 1);
    EXPECT_EQ(var.data.list_it, loose);
    EXPECT_TRUE(loose->locking);
    EXPECT_EQ(coll->lock, 1);
    // Turning the iterator into a locking one also makes it a holder of the list, from 2 to 3, so
    // the list cannot be freed while the variable keeps the iterator.
    EXPECT_EQ(*coll->ref.count, 3u);
    EXPECT_EQ(fresh.type, _KIND_NIL) << "only the variable destroys the iterator now";
    _dispose_object(&var);
    EXPECT_EQ(coll->lock, 0);
    EXPECT_EQ(*coll->ref.count, 2u);

    // The same for dictionaries.
    _dict_t* dict = held_dict();
    _object_t dfresh{};
    dfresh.type = _KIND_DICT_ITERATOR;
    dfresh.data.dict_it = _create_dict_it(dict, false);
    _object_t dvar{};
    EXPECT_EQ(_assign_with_it(&dvar, &dfresh), 1);
    EXPECT_EQ(dict->lock, 1);
    _object_t dcopy{};
    EXPECT_EQ(_assign_with_it(&dcopy, &dvar), 1);
    EXPECT_NE(dcopy.data.dict_it, dvar.data.dict_it);
    EXPECT_EQ(dict->lock, 2);
    _dispose_object(&dvar);
    _dispose_object(&dcopy);
    EXPECT_EQ(dict->lock, 0);
    drop(dict);
    drop(coll);
}

// Arrays.

TEST_F(Collections, ArrayStorageAboveTheLimitIsRefused) {
    struct Case {
        _data_e kind;
        unsigned count;
    };
    // The last two wrap to a few bytes in 32-bit arithmetic.
    const Case cases[] = {
        {_KIND_REAL, 0x20000000u}, {_KIND_STRING, 0x10000000u}, {_KIND_INTEGER, 0xffffffffu},
        {_KIND_REAL, 0x40000001u}, {_KIND_STRING, 0x20000001u},
    };
    // The sizes follow from the cell size: 0x20000000 cells of 4 bytes are 2 GiB. Cut to 32 bits,
    // 0x40000001 cells of 4 bytes would come out as 4 bytes, and 0x20000001 cells of 8 bytes as 8,
    // so a check made after the cut would let them through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The array takes over the copied name and frees it with itself. The name may also be
        // null, as for the array further down.
        _array_t* arr = _create_array(&s, lm_strdup("A"), c.kind);
        arr->count = c.count;
        arr->dimension_count = 1;
        arr->dimensions[0] = (int)c.count;
        int64_t before = lmm_allocated_bytes();
        EXPECT_EQ(_init_array(arr), LM_FUNC_ERR);
        EXPECT_EQ(lmm_allocated_bytes(), before);
        EXPECT_EQ(arr->raw, nullptr);
        // A refused array ends up without cells or dimensions, so no later access can be checked
        // against a count that has no storage behind it.
        EXPECT_EQ(arr->count, 0u);
        EXPECT_EQ(arr->dimension_count, 0);
        _unref(&arr->ref, arr);
    }

    _array_t* arr = _create_array(&s, nullptr, _KIND_STRING);
    // Unlike _create_list, _create_array already counts its creator, so the tests call no _ref
    // here and release the array with one _unref.
    EXPECT_EQ(*arr->ref.count, 2u) << "the creator holds a new array";
    arr->count = 6;
    ASSERT_EQ(_init_array(arr), LM_FUNC_OK);
    EXPECT_EQ(lm_block_size(arr->raw), 6 * sizeof(char*));
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(((char**)arr->raw)[i], nullptr);
    _unref(&arr->ref, arr);
}

// One table over every element kind and value kind: the result, the cell
// afterwards and whether error 17 was recorded.
TEST_F(Collections, ArrayCellStoreRules) {
    // A result of 0 means stored and 3 means refused; a refused store leaves the old cell. Text
    // offered to a number array, or a number offered to a text array, also records an error, while
    // nil and type values are refused silently.
    struct Case {
        const char* what;
        _data_e array_kind;
        _data_e value_kind;
        int i;
        float f;
        const char* text;
        int result;
        const char* cell;  // what _get_array_elem shows afterwards
        bool error;
    };
    const Case cases[] = {
        {"real into real", _KIND_REAL, _KIND_REAL, 0, 1.5f, nullptr, 0, "R1.5", false},
        {"integer into real", _KIND_REAL, _KIND_INTEGER, 3, 0, nullptr, 0, "R3", false},
        {"string into real", _KIND_REAL, _KIND_STRING, 0, 0, "x", 3, "R0.25", true},
        {"type into real", _KIND_REAL, _KIND_TYPE, 2, 0, nullptr, 3, "R0.25", false},
        {"nil into real", _KIND_REAL, _KIND_NIL, 0, 0, nullptr, 3, "R0.25", false},
        {"integer into integer", _KIND_INTEGER, _KIND_INTEGER, -7, 0, nullptr, 0, "I-7", false},
        {"real into integer", _KIND_INTEGER, _KIND_REAL, 0, 2.75f, nullptr, 0, "I2", false},
        {"string into integer", _KIND_INTEGER, _KIND_STRING, 0, 0, "x", 3, "I5", true},
        {"string into string", _KIND_STRING, _KIND_STRING, 0, 0, "new", 0, "Snew", false},
        {"real into string", _KIND_STRING, _KIND_REAL, 0, 1.5f, nullptr, 3, "Sold", true},
        {"integer into string", _KIND_STRING, _KIND_INTEGER, 4, 0, nullptr, 3, "Sold", true},
        {"nil into string", _KIND_STRING, _KIND_NIL, 0, 0, nullptr, 3, "Sold", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the cases share one interpreter record, and a refused store does not replace a
        // pending error, so an error left by one case would show up in the next.
        s.last_error = LM_SUCCESS;
        _array_t* arr = _create_array(&s, lm_strdup("A"), c.array_kind);
        arr->count = 3;
        arr->dimension_count = 1;
        arr->dimensions[0] = 3;
        ASSERT_EQ(_init_array(arr), LM_FUNC_OK);
        // Cell 1 of three gets a known value of the array's kind first (0.25, 5 or "old"), so that
        // a refused store can be seen to have left it alone.
        _raw_u first{};
        if (c.array_kind == _KIND_STRING) {
            first.string = const_cast<char*>("old");
            ASSERT_EQ(_set_array_elem(&s, arr->type, arr->raw, 1, &first, _KIND_STRING), 0);
        } else if (c.array_kind == _KIND_REAL) {
            first.real = 0.25f;
            ASSERT_EQ(_set_array_elem(&s, arr->type, arr->raw, 1, &first, _KIND_REAL), 0);
        } else {
            first.integer = 5;
            ASSERT_EQ(_set_array_elem(&s, arr->type, arr->raw, 1, &first, _KIND_INTEGER), 0);
        }
        _raw_u payload{};
        if (c.value_kind == _KIND_STRING)
            payload.string = const_cast<char*>(c.text);
        else if (c.value_kind == _KIND_REAL)
            payload.real = c.f;
        else
            payload.integer = c.i;
        // The payload carries no kind of its own; the last argument says how to read it. A real of
        // 2.75 stored in an integer array loses its fraction and reads back as 2.
        EXPECT_EQ(_set_array_elem(&s, arr->type, arr->raw, 1, &payload, c.value_kind), c.result);
        EXPECT_EQ(s.last_error, c.error ? LM_STRING_EXPECTED : LM_SUCCESS);

        _object_t got{};
        // got is used for several reads without being released. That works because a text comes
        // back borrowed: releasing it here would free the cell's own text.
        _get_array_elem(arr, 1, &got);
        std::string shown;
        switch (got.type) {
        case _KIND_REAL: {
            char buf[32];
            snprintf(buf, sizeof(buf), "R%g", got.data.real);
            shown = buf;
            break;
        }
        case _KIND_INTEGER: shown = "I" + std::to_string(got.data.integer); break;
        case _KIND_STRING:
            shown = std::string("S") + got.data.string;
            EXPECT_EQ(got.is_ref, 1) << "a string cell is lent, not given";
            EXPECT_EQ(got.data.string, ((char**)arr->raw)[1]);
            if (c.value_kind == _KIND_STRING) {
                EXPECT_NE(got.data.string, c.text) << "the array keeps a copy";
            }
            break;
        default: shown = "?"; break;
        }
        EXPECT_EQ(shown, c.cell);
        _get_array_elem(arr, 0, &got);
        EXPECT_TRUE(got.type == c.array_kind) << "untouched cells read as zero of their kind";
        _unref(&arr->ref, arr);
    }

    // A pending error is not overwritten by a refused store.
    _array_t* arr = _create_array(&s, nullptr, _KIND_REAL);
    arr->count = 1;
    _init_array(arr);
    s.last_error = LM_OVERFLOW;
    _raw_u text{};
    text.string = const_cast<char*>("x");
    // The store is still refused with 3, so callers have to check the result and cannot rely on
    // the recorded error being about this store.
    EXPECT_EQ(_set_array_elem(&s, arr->type, arr->raw, 0, &text, _KIND_STRING), 3);
    EXPECT_EQ(s.last_error, LM_OVERFLOW);
    _unref(&arr->ref, arr);
}

TEST_F(Collections, ClearingAnArrayFreesItsTexts) {
    _array_t* arr = _create_array(&s, lm_strdup("NAMES"), _KIND_STRING);
    // The count is the product of the dimensions, 2 * 2. The test has to set it itself, since
    // _init_array takes its size from there, and cells are then addressed by one flat index from 0
    // to 3.
    arr->count = 4;
    arr->dimension_count = 2;
    arr->dimensions[0] = 2;
    arr->dimensions[1] = 2;
    ASSERT_EQ(_init_array(arr), LM_FUNC_OK);
    _raw_u payload{};
    payload.string = const_cast<char*>("one");
    _set_array_elem(&s, arr->type, arr->raw, 0, &payload, _KIND_STRING);
    payload.string = const_cast<char*>("three");
    _set_array_elem(&s, arr->type, arr->raw, 3, &payload, _KIND_STRING);
    // Frees the two stored texts and the cell block and drops the dimensions. The kind stays,
    // which is what lets the same array be set up again below. The unused cells 1 and 2 are null
    // and must be passed over.
    _clear_array(arr);
    EXPECT_EQ(arr->raw, nullptr);
    EXPECT_EQ(arr->count, 0u);
    EXPECT_EQ(arr->dimension_count, 0);
    EXPECT_EQ(arr->type, _KIND_STRING);

    // Dimensioned again, the array is released with its texts.
    arr->count = 2;
    ASSERT_EQ(_init_array(arr), LM_FUNC_OK);
    _set_array_elem(&s, arr->type, arr->raw, 1, &payload, _KIND_STRING);
    // Releases the array while cell 1 still holds a copy of "three". The byte check in TearDown
    // fails if the text, the cells or the name stay behind.
    _unref(&arr->ref, arr);
}

}  // namespace
