// Hosts and native functions reaching into a running program: variables by
// name and from the argument cursor, array cells, list and dictionary
// entries, and the error codes of every accessor on bad ranks, indexes and
// types.
#include <functional>
#include <set>

#include "host_fixture.h"

using namespace host_fixture;

namespace {

// HOST(...) runs the current action between its brackets, so an action sees
// the cursor a native function sees.
std::function<int(lm_interpreter_t*, void**)> action;

// A nonzero result from any of the three steps ends the call at once and becomes HOST's own
// result, so the closing bracket is read after the action succeeds and not otherwise. The action
// must therefore leave the cursor just before that bracket, having read the arguments its program
// passes.
int host_action(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = action(s, l)) return r;
    return lm_attempt_close_bracket(s, l);
}

// The host's own text buffer, overwritten after each store to show that
// nothing kept pointing into it.
char buffer[8];
// Hands out the same address on each call, so a second call changes what a pointer from the first
// one reads. Text is cut to seven characters plus the terminator.
char* host_text(const char* t) {
    snprintf(buffer, sizeof buffer, "%s", t);
    return buffer;
}

// Starts from nil and expects 0 even for a name that does not exist, so callers recognise an
// unknown name by its NIL type. Script names have to be given in upper case: the program's m is
// looked up as "M".
lm_value_t by_name(lm_interpreter_t* s, const char* name) {
    lm_value_t v = nil();
    EXPECT_EQ(lm_get_value_by_name(s, nullptr, name, &v), 0);
    return v;
}

// One program and what HOST does while it runs. The expected text is the whole output of the run,
// so a host change is judged by what the script prints after it.
struct HostCase {
    const char* name;
    const char* program;
    std::function<int(lm_interpreter_t*, void**)> act;
    const char* expected;
};

class HostAccess : public HostTest {};

// Each action works in the middle of a run, between the statements that set up the data and the
// PRINT that shows it. The table is walked by the loop at the end, which gives each program a
// reset interpreter.
TEST_F(HostAccess, HostChangesWhatTheScriptSees) {
    const HostCase cases[] = {
        {"a variable from the cursor keeps its own copy of the host's text", "s$ = \"old\"\nHOST(s$)\nPRINT s$;\n",
         [](lm_interpreter_t* s, void** l) {
             void* var = nullptr;
             EXPECT_EQ(lm_get_var(s, l, &var, true), 0);
             char* name = nullptr;
             lm_get_var_name(s, var, &name);
             EXPECT_STREQ(name, "S$");
             lm_value_t old = nil();
             lm_get_var_value(s, var, &old);
             EXPECT_EQ(old.type, LM_TYPE_STRING);
             EXPECT_STREQ(old.value.string, "old");
             // The buffer holds "new" while the value is stored and "XXX" before the script goes
             // on, so PRINT shows "new" only if the store copied the characters.
             host_text("new");
             int r = lm_set_var_value(s, var, text(buffer));
             host_text("XXX");
             return r;
         },
         "new\n"},
        {"two variables across a comma", "a = 1\nb = 2\nHOST(a, b)\nPRINT a, b;\n",
         [](lm_interpreter_t* s, void** l) {
             void *a = nullptr, *b = nullptr;
             lm_get_var(s, l, &a, true);
             // The second call follows the first with nothing read in between: lm_get_var deals
             // with the comma, and the action never has to skip it.
             lm_get_var(s, l, &b, true);
             lm_value_t va = nil(), vb = nil();
             // Both values are read before either variable is written. Writing a first and reading
             // it afterwards would give 2 to both and print 22 instead of 21.
             lm_get_var_value(s, a, &va);
             lm_get_var_value(s, b, &vb);
             lm_set_var_value(s, a, vb);
             return lm_set_var_value(s, b, va);
         },
         "21\n"},
        {"a variable the host forces to a value", "HOST()\nPRINT Y;\n",
         [](lm_interpreter_t* s, void** l) { return lm_add_var(s, l, "Y", integer(7), true); }, "7\n"},
        {"array cells by index tuple, first index fastest",
         "DIM m(2, 3)\nHOST()\nPRINT m(1, 2), \" \", m(0, 0), \" \", m(1, 0);\n",
         [](lm_interpreter_t* s, void** l) {
             lm_value_t m = by_name(s, "M");
             EXPECT_EQ(m.type, LM_TYPE_ARRAY);
             int rows = 0, cols = 0;
             lm_get_array_len(s, l, m.value.array, 0, &rows);
             lm_get_array_len(s, l, m.value.array, 1, &cols);
             // Rank 0 has length 2 and rank 1 length 3, so 2 * 10 + 3 = 23 checks both lengths and
             // their order in one comparison.
             EXPECT_EQ(rows * 10 + cols, 23);
             // The last tuple has one index for an array of two dimensions. The index left out
             // counts as 0, so {1} reaches m(1, 0), which the script prints as 4.
             int at[] = {1, 2}, first[] = {0, 0}, second_row[] = {1};
             lm_set_array_elem(s, l, m.value.array, at, 2, real(7.5f));
             lm_set_array_elem(s, l, m.value.array, first, 2, integer(3));
             lm_set_array_elem(s, l, m.value.array, second_row, 1, integer(4));
             lm_value_t back = nil();
             EXPECT_EQ(lm_get_array_elem(s, l, m.value.array, at, 2, &back), 0);
             EXPECT_EQ(back.type, LM_TYPE_REAL);
             // 7.5 has an exact binary form, so comparing the floats for equality is sound here.
             EXPECT_EQ(back.value.real, 7.5f);
             return 0;
         },
         "7.5 3 4\n"},
        {"a string cell keeps its own copy", "DIM n$(3)\nHOST()\nPRINT n$(2);\n",
         [](lm_interpreter_t* s, void** l) {
             lm_value_t n = by_name(s, "N$");
             int at[] = {2};
             host_text("hi");
             int r = lm_set_array_elem(s, l, n.value.array, at, 1, text(buffer));
             host_text("XX");
             return r;
         },
         "hi\n"},
        {"a list grows with NILs to reach a position", "l = LIST()\nHOST()\nPRINT LEN(l), \" \", l(3);\n",
         [](lm_interpreter_t* s, void** l) { return lm_set_coll(s, l, by_name(s, "L"), integer(3), integer(9)); },
         "4 9\n"},
        {"a ranged list is filled before it is written", "l = LIST(1 TO 3)\nHOST()\nPRINT l(0), l(1), l(2);\n",
         [](lm_interpreter_t* s, void** l) { return lm_set_coll(s, l, by_name(s, "L"), integer(1), integer(0)); },
         "103\n"},
        {"dictionary entries set and removed", "d = DICT(\"a\", 1, \"b\", 2)\nHOST()\nPRINT LEN(d), \" \", d(\"c\");\n",
         [](lm_interpreter_t* s, void** l) {
             lm_value_t d = by_name(s, "D");
             host_text("c");
             lm_set_coll(s, l, d, text(buffer), integer(3));
             // This also overwrites the characters that served as the key "c" a line earlier. The
             // script's d("c") still finds 3, which shows that the dictionary keeps its own copy
             // of a key.
             host_text("a");
             int r = lm_remove_coll(s, l, d, text(buffer));
             int count = 0;
             lm_count_coll(s, l, d, &count);
             // Two entries at the start, plus "c", minus "a", leaves "b" and "c".
             EXPECT_EQ(count, 2);
             return r;
         },
         "2 3\n"},
        {"a list the host makes becomes the script's", "l = HOST()\nPRINT LEN(l), \" \", l(0), l(1);\n",
         [](lm_interpreter_t* s, void** l) {
             // The value starts with just its type; lm_init_coll takes its address because it has
             // to put the new collection into it.
             lm_value_t list = of_type(LM_TYPE_LIST);
             lm_init_coll(s, l, &list);
             host_text("x");
             lm_set_coll(s, l, list, integer(0), text(buffer));
             lm_set_coll(s, l, list, integer(1), integer(5));
             host_text("?");
             // Pushing the list makes it the result of HOST(), which the script assigns to l. The
             // action does not dispose of it, since the list has to outlive the call.
             return lm_push_value(s, l, list);
         },
         "2 x5\n"},
        {"an array the host makes becomes the script's", "a = HOST()\nPRINT a(1);\n",
         [](lm_interpreter_t* s, void** l) {
             int dims[] = {3}, at[] = {1};
             void* arr = nullptr;
             lm_init_array(s, l, LM_TYPE_REAL, dims, 1, &arr);
             lm_set_array_elem(s, l, arr, at, 1, real(2.5f));
             lm_value_t v = of_type(LM_TYPE_ARRAY);
             // lm_init_array returns the record as an untyped pointer, so it has to be wrapped in
             // a value of array type before it can be pushed.
             v.value.array = (_array_t*)arr;
             return lm_push_value(s, l, v);
         },
         "2.5\n"},
    };
    // Success is 1 here, not 0 as with most other calls. HOST is registered once, before the loop,
    // and stays known through each lm_reset below.
    ASSERT_EQ(lm_register_func(s, "HOST", host_action), 1);
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(lm_reset(&s, false), 0);
        printed.clear();
        // Has to be set before the run, because HOST calls whatever action holds at that moment.
        action = c.act;
        EXPECT_EQ(load_and_run(c.program), 0);
        EXPECT_EQ(printed, c.expected);
        // The streamed part is evaluated only when the check fails, and then reports has a first
        // element to read.
        EXPECT_TRUE(reports.empty()) << reports[0].code;
        // Keeps a report from one case from failing the ones after it.
        reports.clear();
    }
}

// A fresh record has no holder: the result slot takes one when it is pushed
// and gives it back when the next value replaces it.
void release_fresh(lm_interpreter_t* s, lm_value_t v) {
    // The null cursor is enough because pushing a value reads no program text.
    void* cursor = nullptr;
    lm_push_value(s, &cursor, v);
    lm_push_value(s, &cursor, nil());
}

// The returned status and the recorded error code are checked separately: a refused call gives 3
// whatever the reason, and the code tells which rule refused it.
struct ErrorCase {
    const char* name;
    std::function<int(lm_interpreter_t*, void**)> call;
    int result;
    lm_error_e error;
};

// The program runs once and all cases share its variables without a reset in between. A new case
// must leave them as they are: several rely on l having exactly two elements.
TEST_F(HostAccess, AccessorsRefuseBadRanksIndexesAndTypes) {
    ASSERT_EQ(load_and_run("DIM m(2, 3)\nDIM n$(2)\nl = LIST(10, 20)\nd = DICT(\"k\", 1)\ni = 5\n"), 0);
    // Static, so that the lambdas below can use these names without capturing them.
    static char key_k[] = "k", key_z[] = "z", word[] = "w";
    static int at_2_0[] = {2, 0}, at_neg[] = {-1, 1}, at_3[] = {0, 0, 0}, at_0[] = {0};
    const ErrorCase cases[] = {
        {"integer cells are not made", [](lm_interpreter_t* s, void** l) {
             int dims[] = {2};
             void* out = nullptr;
             return lm_init_array(s, l, LM_TYPE_INTEGER, dims, 1, &out);
         }, 3, LM_UNEXPECTED_TYPE},
        {"five dimensions", [](lm_interpreter_t* s, void** l) {
             int dims[] = {1, 1, 1, 1, 1};
             void* out = nullptr;
             return lm_init_array(s, l, LM_TYPE_REAL, dims, 5, &out);
         }, 3, LM_TOO_MANY_DIMENSIONS},
        {"an empty dimension", [](lm_interpreter_t* s, void** l) {
             int dims[] = {2, 0};
             void* out = nullptr;
             return lm_init_array(s, l, LM_TYPE_REAL, dims, 2, &out);
         }, 3, LM_INDEX_OUT_OF_BOUND},
        {"a storage beyond 32 bits leaves an array without cells", [](lm_interpreter_t* s, void** l) {
             // 65536 * 65536 * 2 is 2^33 cells, a count that wraps to 0 in 32 bits. Creation still
             // returns 0, and the failure shows at the first access to a cell.
             int dims[] = {65536, 65536, 2};
             void* out = nullptr;
             EXPECT_EQ(lm_init_array(s, l, LM_TYPE_REAL, dims, 3, &out), 0);
             int index[] = {0};
             lm_value_t v = nil();
             int r = lm_get_array_elem(s, l, out, index, 1, &v);
             lm_value_t arr = of_type(LM_TYPE_ARRAY);
             arr.value.array = (_array_t*)out;
             // The record exists even without cells and has to be given back. The access result
             // was saved in r beforehand, so the release cannot change what the case returns.
             release_fresh(s, arr);
             return r;
         }, 3, LM_TOO_MANY_DIMENSIONS},
        {"rank beyond the dimensions", [](lm_interpreter_t* s, void** l) {
             int len = -1;
             return lm_get_array_len(s, l, by_name(s, "M").value.array, 2, &len);
         }, 3, LM_RANK_OUT_OF_BOUND},
        {"index at its dimension", [](lm_interpreter_t* s, void** l) {
             lm_value_t v = nil();
             return lm_get_array_elem(s, l, by_name(s, "M").value.array, at_2_0, 2, &v);
         }, 3, LM_INDEX_OUT_OF_BOUND},
        {"a negative index that a later one would offset", [](lm_interpreter_t* s, void** l) {
             // With the first index fastest, {-1, 1} in a 2 by 3 array gives -1 + 1 * 2 = 1, a
             // valid offset. Each index therefore has to be checked by itself, not just the sum.
             return lm_set_array_elem(s, l, by_name(s, "M").value.array, at_neg, 2, integer(1));
         }, 3, LM_INDEX_OUT_OF_BOUND},
        {"more indexes than dimensions", [](lm_interpreter_t* s, void** l) {
             lm_value_t v = nil();
             // All three indexes are 0 and within range, so it is their number that is refused.
             return lm_get_array_elem(s, l, by_name(s, "M").value.array, at_3, 3, &v);
         }, 3, LM_TOO_MANY_DIMENSIONS},
        {"a string into a real cell", [](lm_interpreter_t* s, void** l) {
             return lm_set_array_elem(s, l, by_name(s, "M").value.array, at_0, 1, text(word));
         }, 3, LM_STRING_EXPECTED},
        {"a number into a string cell", [](lm_interpreter_t* s, void** l) {
             return lm_set_array_elem(s, l, by_name(s, "N$").value.array, at_0, 1, integer(1));
         }, 3, LM_STRING_EXPECTED},
        {"a collection that is an integer", [](lm_interpreter_t* s, void** l) {
             lm_value_t v = nil();
             return lm_get_coll(s, l, by_name(s, "I"), integer(0), &v);
         }, 3, LM_COLLECTION_EXPECTED},
        {"a list position past the end", [](lm_interpreter_t* s, void** l) {
             lm_value_t v = nil();
             return lm_get_coll(s, l, by_name(s, "L"), integer(2), &v);
         }, 3, LM_CANNOT_FIND_WITH_INDEX},
        {"a real list position is truncated", [](lm_interpreter_t* s, void** l) {
             lm_value_t v = nil();
             int r = lm_get_coll(s, l, by_name(s, "L"), real(1.7f), &v);
             // 1.7 becomes position 1, which holds 20. Rounding would give 2, which is past the
             // end.
             EXPECT_EQ(v.value.integer, 20);
             return r;
         }, 0, LM_SUCCESS},
        {"a string is no list position", [](lm_interpreter_t* s, void** l) {
             return lm_remove_coll(s, l, by_name(s, "L"), text(word));
         }, 3, LM_CANNOT_FIND_WITH_INDEX},
        {"a missing key", [](lm_interpreter_t* s, void** l) {
             lm_value_t v = nil();
             return lm_get_coll(s, l, by_name(s, "D"), text(key_z), &v);
         }, 3, LM_CANNOT_FIND_WITH_INDEX},
        {"removing a missing key", [](lm_interpreter_t* s, void** l) {
             return lm_remove_coll(s, l, by_name(s, "D"), text(key_z));
         }, 3, LM_CANNOT_FIND_WITH_INDEX},
        {"a present key", [](lm_interpreter_t* s, void** l) {
             lm_value_t v = nil();
             int r = lm_get_coll(s, l, by_name(s, "D"), text(key_k), &v);
             EXPECT_EQ(v.value.integer, 1);
             return r;
         }, 0, LM_SUCCESS},
        {"counting an integer", [](lm_interpreter_t* s, void** l) {
             int count = 99;
             int r = lm_count_coll(s, l, by_name(s, "I"), &count);
             // The count starts at 99 to show that a failed call still writes 0 to it.
             EXPECT_EQ(count, 0);
             return r;
         }, 3, LM_COLLECTION_EXPECTED},
        {"an iterator is not stored", [](lm_interpreter_t* s, void** l) {
             return lm_set_coll(s, l, by_name(s, "L"), integer(0), of_type(LM_TYPE_LIST_ITERATOR));
         }, 3, LM_INVALID_ITERATOR},
        {"a wild list position fails without growing the list", [](lm_interpreter_t* s, void** l) {
             int r = lm_set_coll(s, l, by_name(s, "L"), integer(2000000000), integer(1));
             int count = 0;
             lm_count_coll(s, l, by_name(s, "L"), &count);
             // Writing past the end normally fills the gap with NILs, so the count has to be read
             // again to show that the failed attempt added none.
             EXPECT_EQ(count, 2);
             return r;
         }, 3, LM_OUT_OF_MEMORY},
        {"no list position", [](lm_interpreter_t* s, void** l) {
             return lm_set_coll(s, l, by_name(s, "L"), integer(-1), integer(1));
         }, 3, LM_CANNOT_FIND_WITH_INDEX},
        {"a collection of another type", [](lm_interpreter_t* s, void** l) {
             lm_value_t v = of_type(LM_TYPE_ARRAY);
             return lm_init_coll(s, l, &v);
         }, 3, LM_COLLECTION_EXPECTED},
        {"a name taken in the current scope", [](lm_interpreter_t* s, void** l) {
             return lm_add_var(s, l, "I", integer(1), false);
         }, 3, LM_DUPLICATE_ID},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(s, &nowhere), c.result);
        // Taking the error on each pass matters: an error left pending would hide the code of the
        // next failing case, as the test below shows.
        EXPECT_EQ(take_error(), c.error);
    }
}

TEST_F(HostAccess, FirstErrorWinsAndLaterFailuresStillFail) {
    ASSERT_EQ(load_and_run("l = LIST(1)\n"), 0);
    lm_value_t v = nil();
    EXPECT_EQ(lm_get_coll(s, &nowhere, integer(1), integer(0), &v), 3);
    // Position 5 is missing from a list of one element and would record a code of its own. The
    // call still returns 3, while the code from the first failure stays.
    EXPECT_EQ(lm_get_coll(s, &nowhere, by_name(s, "L"), integer(5), &v), 3) << "a pending error hides no failure";
    EXPECT_EQ(take_error(), LM_COLLECTION_EXPECTED);
}

TEST_F(HostAccess, NamesAddedByTheHostAreTakenAsGiven) {
    // The host's name is kept in lower case, while the script's names are looked up in upper case,
    // so "x" and "X" live side by side with 5 and 2.
    ASSERT_EQ(lm_add_var(s, &nowhere, "x", integer(5), false), 0);
    ASSERT_EQ(load_and_run("PRINT X, \" \";\nX = 2\n"), 0);
    EXPECT_EQ(printed, "0 \n") << "the script's X is another variable";
    EXPECT_EQ(by_name(s, "x").value.integer, 5);
    EXPECT_EQ(by_name(s, "X").value.integer, 2);
    // A name nobody defined is not an error for this lookup: it returns 0 and leaves NIL.
    EXPECT_EQ(by_name(s, "nothing").type, LM_TYPE_NIL);
}

TEST_F(HostAccess, KeysOfListsAndDictionaries) {
    ASSERT_EQ(load_and_run("l = LIST(5, 6, 7, 8, 9)\nd = DICT(\"a\", 1, 2, 2, \"c\", 3)\n"), 0);
    lm_value_t keys[4];
    // The -1 marks slots that were not written, as no key in this test has that value.
    for (lm_value_t& k : keys) k = integer(-1);
    // The list has five positions but max is 2, so just keys 0 and 1 are delivered and the call
    // still succeeds.
    ASSERT_EQ(lm_keys_of_coll(s, &nowhere, by_name(s, "L"), keys, 2), 0);
    EXPECT_EQ(keys[0].value.integer, 0);
    EXPECT_EQ(keys[1].value.integer, 1);
    EXPECT_EQ(keys[2].value.integer, -1) << "nothing past max is written";

    ASSERT_EQ(lm_keys_of_coll(s, &nowhere, by_name(s, "D"), keys, 4), 0);
    // A set makes the check independent of the order in which the dictionary gives its keys. The
    // integer key 2 is turned into text so that it fits beside "a" and "c".
    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i)
        seen.insert(keys[i].type == LM_TYPE_STRING ? keys[i].value.string : std::to_string(keys[i].value.integer));
    EXPECT_EQ(seen, (std::set<std::string>{"a", "2", "c"}));
    // Room for four keys but three entries: the last slot keeps its mark from the start of the
    // test.
    EXPECT_EQ(keys[3].value.integer, -1);
    EXPECT_EQ(lm_keys_of_coll(s, &nowhere, integer(1), keys, 4), 3);
    EXPECT_EQ(take_error(), LM_COLLECTION_EXPECTED);
}

}  // namespace
