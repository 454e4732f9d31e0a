// The cycle collector seen from a host: groups of records that hold one
// another are freed once nothing reachable holds them, what a variable, a
// host checker or a running statement still holds survives, and a disabled
// collector frees nothing. Each script counts the destructions of "tokens"
// (user-type references whose destroy callback a host function counts) at
// every COLLECT statement, and every test ends with the core holding the
// bytes it held before lm_open, so a double release or a leak fails it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "lm_internal.h"

using namespace host_fixture;

namespace {

int destroyed = 0;
std::vector<int> destroyed_at_collect;
std::vector<int> freed_at_collect;

lm_value_t kept{};
bool keep_marking = true;

void count_destroy(lm_interpreter_t*, void*) { ++destroyed; }

// TOKEN(): a fresh user-type reference that counts its own destruction.
int host_token(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    _usertype_ref_t* ur = (_usertype_ref_t*)lm_malloc(sizeof(_usertype_ref_t));
    memset(ur, 0, sizeof(*ur));
    ur->dtor = count_destroy;
    _create_ref(&ur->ref, _unref_usertype_ref, _KIND_USERTYPE_REF, s);
    lm_value_t v{};
    v.type = LM_TYPE_USERTYPE_REF;
    v.value.usertype_ref = ur;
    return lm_push_value(s, l, v);
}

void record_collection(lm_interpreter_t* s) {
    int freed = 1;
    lm_gc(s, &freed);
    freed_at_collect.push_back(freed);
    destroyed_at_collect.push_back(destroyed);
}

// COLLECT: a statement that runs a collection and notes what it freed.
int host_collect(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_func_begin(s, l)) return r;
    record_collection(s);
    return lm_attempt_func_end(s, l);
}

// HOLD_AND_COLLECT l: pops a collection, collects, then reads it, as a
// library function that calls back into script while holding an argument.
int host_hold_and_collect(lm_interpreter_t* s, void** l) {
    lm_value_t v{};
    if (int r = lm_attempt_func_begin(s, l)) return r;
    if (int r = lm_pop_value(s, l, &v)) return r;
    record_collection(s);
    if (v.type == LM_TYPE_LIST) printed += "held " + std::to_string(v.value.list->count) + "\n";
    _assign_public_value(&v, nullptr);
    return lm_attempt_func_end(s, l);
}

// KEEP x: the host keeps x (and its holder) outside every scope.
int host_keep(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_func_begin(s, l)) return r;
    if (int r = lm_pop_value(s, l, &kept)) return r;
    return lm_attempt_func_end(s, l);
}

void mark_kept(lm_interpreter_t* s, void* table, lm_alive_marker_t marker) {
    if (keep_marking && kept.type != LM_TYPE_NIL) marker(s, table, kept);
}

class Collector : public HostTest {
protected:
    void SetUp() override {
        destroyed = 0;
        destroyed_at_collect.clear();
        freed_at_collect.clear();
        memset(&kept, 0, sizeof(kept));
        keep_marking = true;
        ASSERT_NO_FATAL_FAILURE(HostTest::SetUp());
        lm_register_func(s, "TOKEN", host_token);
        lm_register_func(s, "COLLECT", host_collect);
        lm_register_func(s, "HOLD_AND_COLLECT", host_hold_and_collect);
        lm_register_func(s, "KEEP", host_keep);
    }

    void run(const std::string& text) {
        ASSERT_EQ(load(text), 0);
        EXPECT_EQ(lm_run(s, false), 0);
        EXPECT_TRUE(reports.empty());
    }
};

struct Case {
    const char* name;
    const char* script;
    std::vector<int> destroyed_at_collect;
};

// What each COLLECT statement finds already destroyed.
const Case kCases[] = {
    {"mutual lists are freed by one collection",
     "a = LIST(TOKEN())\nb = LIST(TOKEN(), a)\nPUSH(a, b)\na = 0\nb = 0\nCOLLECT\n",
     {2}},
    {"a self-holding list survives while a variable holds it",
     "l = LIST(TOKEN())\nPUSH(l, l)\nCOLLECT\nCOLLECT\nl = 0\nCOLLECT\n",
     {0, 0, 1}},
    {"mutual dictionaries",
     "a = DICT()\nb = DICT()\na(1) = b\nb(1) = a\nb(2) = TOKEN()\na = 0\nb = 0\nCOLLECT\n",
     {1}},
    {"garbage held only by garbage goes in the same collection",
     "o = LIST()\nPUSH(o, o)\nPUSH(o, LIST(LIST(TOKEN())))\no = 0\nCOLLECT\n",
     {1}},
    {"a cycle reached from a live list stays",
     "k = LIST()\nc = LIST(TOKEN())\nPUSH(c, c)\nPUSH(k, c)\nc = 0\nCOLLECT\nk = 0\nCOLLECT\n",
     {0, 1}},
    {"the collection a FOR IN walks is not swept under it",
     "DEF make()\n l = LIST(LIST(TOKEN()), LIST(1), LIST(1, 2))\n RETURN l\nENDDEF\n"
     "FOR x IN make()\n COLLECT\n PRINT LEN(x);\nNEXT\nCOLLECT\n",
     {0, 0, 0, 1}},
    {"the variadic list of a caller survives a collection in its callee",
     "DEF make()\n l = LIST(TOKEN(), 2, 3)\n RETURN l\nENDDEF\n"
     "DEF inner()\n COLLECT\nENDDEF\n"
     "DEF outer(...)\n inner()\n a = ...\n PRINT LEN(a);\nENDDEF\n"
     "outer(make())\nCOLLECT\n",
     {0, 1}},
    {"what a statement-level function popped survives its collection",
     "DEF make()\n l = LIST(TOKEN(), 2)\n PUSH(l, l)\n RETURN l\nENDDEF\n"
     "HOLD_AND_COLLECT make()\nCOLLECT\n",
     {0, 1}},
};

TEST_F(Collector, CollectsGarbageAndSparesWhatIsHeld) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        destroyed = 0;
        destroyed_at_collect.clear();
        reports.clear();
        run(c.script);
        EXPECT_EQ(destroyed_at_collect, c.destroyed_at_collect);
        ASSERT_EQ(lm_reset(&s, false), 0);
    }
    EXPECT_EQ(printed, "1\n1\n2\n3\nheld 3\n");
}

TEST_F(Collector, CyclesLeftAtCloseAreFreedThere) {
    run("a = LIST(TOKEN())\nPUSH(a, a)\nb = DICT()\nb(0) = b\nb(1) = TOKEN()\n");
    EXPECT_EQ(destroyed, 0);
    ASSERT_EQ(lm_close(&s), 0);
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(lm_open(&s), 0);
}

TEST_F(Collector, FreedBytesAreReportedAsANegativeChange) {
    // Big enough to outweigh the bucket arrays a first collection leaves in
    // its tables.
    run("a = LIST()\nFOR i = 1 TO 300\n PUSH(a, \"text \" + STR(i))\nNEXT\nPUSH(a, a)\na = 0\nCOLLECT\nCOLLECT\n");
    ASSERT_EQ(freed_at_collect.size(), 2u);
    EXPECT_LT(freed_at_collect[0], 0);
    EXPECT_EQ(freed_at_collect[1], 0);
}

TEST_F(Collector, DisabledCollectorFreesNothing) {
    lm_set_gc_enabled(s, false);
    EXPECT_FALSE(lm_get_gc_enabled(s));
    run("a = LIST(TOKEN())\nPUSH(a, a)\na = 0\nCOLLECT\n");
    EXPECT_EQ(destroyed_at_collect, std::vector<int>{0});
    EXPECT_EQ(freed_at_collect, std::vector<int>{0});
    lm_set_gc_enabled(s, true);
    EXPECT_TRUE(lm_get_gc_enabled(s));
}

TEST_F(Collector, AliveCheckerKeepsWhatTheHostHolds) {
    lm_set_alive_checker(s, mark_kept);
    run("d = DICT()\nd(1) = TOKEN()\nd(2) = d\nKEEP d\nd = 0\nCOLLECT\n");
    EXPECT_EQ(destroyed_at_collect, std::vector<int>{0});
    // Once the host lets go, the cycle is garbage like any other.
    keep_marking = false;
    _assign_public_value(&kept, nullptr);
    EXPECT_EQ(destroyed, 0);
    lm_gc(s, nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(Collector, PushesCollectOnceEnoughCandidatesGather) {
    run("FOR i = 1 TO 200\n l = LIST(TOKEN())\n PUSH(l, l)\nNEXT\nl = 0\n");
    EXPECT_GT(destroyed, 150) << "cycles dropped in a loop are collected while it runs";
}

TEST_F(Collector, DeeplyNestedListsAreMarkedWithoutRecursion) {
    run("l = LIST()\nFOR i = 1 TO 20000\n l = LIST(l)\nNEXT\nCOLLECT\n");
    EXPECT_EQ(reports.size(), 0u);
}

TEST_F(Collector, QueriesAnswerForCandidatesOnly) {
    run("a = LIST(1)\nb = a\nb = 0\n");
    lm_value_t a{};
    _ls_node_t* hit = _ht_find(s->running_context->var_dict, (void*)"A");
    ASSERT_NE(hit, nullptr);
    _internal_object_to_public_value(((_object_t*)hit->data)->data.variable->data, &a);
    EXPECT_TRUE(lmm_just_to_be_collected(s, nullptr, &a));
    EXPECT_FALSE(lmm_just_has_been_collected(s, nullptr, &a));
    lm_gc(s, nullptr);
    EXPECT_FALSE(lmm_just_to_be_collected(s, nullptr, &a)) << "a reachable record leaves the candidates";
    lm_value_t number{};
    number.type = LM_TYPE_INTEGER;
    EXPECT_FALSE(lmm_just_to_be_collected(s, nullptr, &number));
}

// A hold let go of without the collector's bookkeeping leaves the
// collector as _unref leaves it: a known candidate that keeps two holders
// only loses one, a record that is no candidate yet becomes the known one,
// and the last holder's release frees the record.
TEST_F(Collector, LettingGoOfAHoldKeepsTheCandidatesAsUnrefDoes) {
    struct Hold {
        const char* name;
        unsigned count;
        bool known;
        unsigned count_after;
        int candidates_added;
        int destroyed;
    };
    const Hold holds[] = {
        {"a known candidate held twice after", 3, true, 2, 0, 0},
        {"a record no candidate yet", 3, false, 2, 1, 0},
        {"the last holder", 2, true, 1, 0, 1},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        destroyed = 0;
        _usertype_ref_t* ur = (_usertype_ref_t*)lm_malloc(sizeof(_usertype_ref_t));
        memset(ur, 0, sizeof(*ur));
        ur->dtor = count_destroy;
        _create_ref(&ur->ref, _unref_usertype_ref, _KIND_USERTYPE_REF, s);
        *ur->ref.count = h.count;
        if (h.known) _gc_add(&ur->ref, ur, &s->gc);
        unsigned candidates = s->gc.table->count;
        unsigned* count = ur->ref.count;
        if (h.destroyed) _ref(&ur->ref, ur);
        _unref_keeping_candidate(&ur->ref, ur);
        if (h.destroyed) _unref_keeping_candidate(&ur->ref, ur);
        EXPECT_EQ(destroyed, h.destroyed);
        if (h.destroyed) continue;
        EXPECT_EQ(*count, h.count_after);
        EXPECT_EQ(s->gc.table->count, candidates + h.candidates_added);
        EXPECT_TRUE(_gc_is_known_candidate(&ur->ref, ur, &s->gc));
        // Nothing reachable holds the record: a collection frees it.
        lm_gc(s, nullptr);
        EXPECT_EQ(destroyed, 1);
    }
}

}  // namespace

// Every fork, however deep, keeps its records on the collector of the
// interpreter the chain of forks starts at, and a joined fork leaves the
// forks made before it on that collector too.
TEST_F(Collector, ForksOfForksCollectOnTheFirstInterpreter) {
    lm_interpreter_t *child = nullptr, *grandchild = nullptr, *sibling = nullptr;
    ASSERT_EQ(lm_fork(&child, s, true), 0);
    ASSERT_EQ(lm_fork(&grandchild, child, false), 0);
    ASSERT_EQ(lm_fork(&sibling, s, false), 0);
    for (lm_interpreter_t* fork : {child, grandchild, sibling}) EXPECT_EQ(_root_interpreter(fork), s);
    EXPECT_EQ(lm_join(&grandchild), 0);
    EXPECT_EQ(_root_interpreter(child), s);
    EXPECT_EQ(lm_join(&sibling), 0);
    EXPECT_EQ(lm_join(&child), 0);
    EXPECT_EQ(_root_interpreter(s), s);
}

// A tracked fork of a fork is on its source's list: joined, it must leave
// that list, or the next collection walks a freed interpreter (which the
// sanitizer reports), and its source's own list goes when the source is
// joined (or the leak check reports it).
TEST_F(Collector, AJoinedForkOfAForkLeavesItsSourcesList) {
    lm_interpreter_t *child = nullptr, *grandchild = nullptr;
    ASSERT_EQ(lm_fork(&child, s, true), 0);
    ASSERT_EQ(lm_fork(&grandchild, child, true), 0);
    EXPECT_EQ(lm_join(&grandchild), 0);
    lm_gc(s, nullptr);
    EXPECT_EQ(lm_join(&child), 0);
    lm_gc(s, nullptr);
}
