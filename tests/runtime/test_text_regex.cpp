// The bounded regular-expression search: ECMAScript answers for ordinary
// cases, and for long texts and hostile patterns an answer or a refusal on
// a 1 MiB stack, the size of a fiber's, never a crash.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "text_regex.h"

namespace {

struct Case {
    const char* name;
    std::wstring text;
    std::wstring pattern;
    RegexOutcome outcome;
    // Offset of the whole match, then one per group; empty unless a match is found. For abc123 and
    // ([0-9])+ it is 3 and 5, since a repeated group keeps its last round. A group that took no
    // part reports the length of the text.
    std::vector<std::size_t> starts;
};

std::vector<Case> cases() {
    std::wstring as(200000, L'a');
    // Forty escaped brackets plus forty inside a class must still match, as none of them opens a
    // group, while the 33 real groups in nested are refused. The matching text has 41 brackets:
    // one for the class and 40 for the escapes.
    std::wstring escaped;
    for (int i = 0; i < 40; ++i) escaped += L"\\(";
    std::wstring nested = std::wstring(33, L'(') + L"a" + std::wstring(33, L')');
    return {
        {"first match and a group", L"abc123", L"([0-9])+", RegexOutcome::Found, {3, 5}},
        {"a group that took no part", L"ab", L"(x)?b", RegexOutcome::Found, {1, 2}},
        {"alternatives in order, not the longest", L"ab", L"a|ab", RegexOutcome::Found, {0}},
        {"back-reference", L"xaa", L"(a)\\1", RegexOutcome::Found, {1, 1}},
        {"nowhere", L"abc", L"z", RegexOutcome::NotFound, {}},
        {"bad pattern", L"abc", L"a(", RegexOutcome::BadPattern, {}},
        {"bad range", L"abc", L"[z-a]", RegexOutcome::BadPattern, {}},
        {"long run matched breadth first", as + L"1", L"a+1", RegexOutcome::Found, {0}},
        {"long text without a match", as, L"[0-9]+", RegexOutcome::NotFound, {}},
        {"quadratic search refused", as, L"(a|b)*c", RegexOutcome::TooCostly, {}},
        {"long pattern refused", L"a", std::wstring(257, L'a'), RegexOutcome::TooCostly, {}},
        {"escaped and classed brackets do not nest", std::wstring(41, L'('), L"[" + std::wstring(40, L'(') + L"]" + escaped,
         RegexOutcome::Found, {0}},
        {"deep back-reference run refused", as, L"(a)\\1*b", RegexOutcome::TooCostly, {}},
        {"too many states", L"a", L"(?:a{100}){100}", RegexOutcome::TooCostly, {}},
        {"deep nesting", L"a", nested, RegexOutcome::TooCostly, {}},
        {"repetition count past any int", L"aa", L"a{2888888888888888888888}", RegexOutcome::TooCostly, {}},
        {"upper count past any int", L"aa", L"a{1,28888888888888888888}", RegexOutcome::TooCostly, {}},
        {"back-reference number past any int", L"aa", L"(a)\\28888888888888888888", RegexOutcome::TooCostly, {}},
        {"ordinary counts still read", L"xaaa", L"a{2,3}", RegexOutcome::Found, {1}},
    };
}

// Carries one search into the thread and its answer back. The case is borrowed and must outlive
// the thread.
struct SearchRun {
    const Case* c;
    RegexOutcome outcome;
    std::vector<std::size_t> starts;
};

// Only stores the answer; the expectations run on the test's own thread after the join.
void* run_case(void* arg) {
    auto* run = static_cast<SearchRun*>(arg);
    run->outcome = text_regex_search(run->c->text, run->c->pattern, run->starts);
    return nullptr;
}

}  // namespace

TEST(TextRegex, AnswersOrRefusesOnAFiberSizedStack) {
    // The loop keeps the returned vector alive until it ends, so the address of c stays valid for
    // the thread.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        SearchRun run{&c, RegexOutcome::NotFound, {}};
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        // pthreads are used directly because std::thread has no way to set a stack size.
        pthread_attr_setstacksize(&attr, 1 << 20);
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attr, run_case, &run), 0);
        // run lives on this stack and is written by the thread, so it may be read only after the
        // join.
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.starts, c.starts);
    }
}
