// The wrapper seen from running scripts: a referenced test type made with
// lmp_new_ref lives exactly as long as its script holders and is announced
// to the disposing handlers before it goes; stacked values answer TYPEOF and
// conditions; calls pass the depth limit and the call handlers; natives pop
// and call routines, and refuse to run with a one-off message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "lmp_hooks.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"

using namespace host_fixture;

namespace {

// The referenced test type: an id on the heap. Destroying logs it, so the
// output shows when and how often each one goes.
constexpr long PROBE_TYPE = 0x50524F42;  // "PROB"
// Counts destructions by id, so a value destroyed twice shows as 2. SetUp clears it, because it is
// shared by the tests.
std::map<int, int> destroyed;

// Reads the id before freeing the payload. The line goes into the same text as the script's own
// output, which places each destruction between the PRINTs around it.
void probe_destroy(lm_interpreter_t*, void* data) {
    int id = *(int*)data;
    ++destroyed[id];
    printed += "destroy " + std::to_string(id) + "\n";
    delete (int*)data;
}

// The copy gets ten times the id, so the clone of 6 reports 60 and cannot be taken for its
// original. It is a separate heap integer, freed by its own destroy call.
void* probe_clone(lm_interpreter_t*, void* data) { return new int(*(int*)data * 10); }

// Gets the wrapper's record and not the payload, unlike the destroy and clone functions above, so
// it has to fetch the pointer first.
int probe_format(lm_interpreter_t*, void* record, char* buffer, unsigned size) {
    int id = *(int*)lmp_get_ref_ptr((LMPReferenced*)record, nullptr);
    return snprintf(buffer, size, "PROBE %d", id);
}

// Makes a referenced value from one integer. As in the other natives here, a nonzero answer from a
// parsing step is handed straight back, so nothing is allocated until the arguments have been
// read.
int native_probe(lm_interpreter_t* s, void** l) {
    int id = 0;
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &id)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    lm_value_t out{};
    // The record takes over the new integer and gives it to probe_destroy when the last reference
    // goes. The null arguments leave those hooks out.
    LMPReferenced* ref = lmp_new_ref(s, &out, PROBE_TYPE, new int(id), probe_destroy, probe_clone, nullptr,
                                     nullptr, probe_format);
    if (!ref) return LM_FUNC_ERR;
    return lm_push_value(s, l, out);
}

// A stacked 'V2' value whose first data byte says whether it counts as true.
int native_stk(lm_interpreter_t* s, void** l) {
    int truth = 0;
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &truth)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    LMPStackedData data{};
    // Keeps just the low byte, so arguments from 0 to 255 come through unchanged.
    data.bytes[0] = (unsigned char)truth;
    lm_value_t out{};
    lmp_new_stk(s, &out, 0x5632, data);
    return lm_push_value(s, l, out);
}

// Works with native_stk: the byte stored there becomes the truth value, so stk(0) is false and
// stk(1) true. Only the number is written, which leaves the type to the caller.
void judge_stk(lm_interpreter_t*, const lm_value_t* condition, lm_value_t* result) {
    LMPStackedData data{};
    lmp_get_stk_data(*condition, &data);
    result->value.integer = data.bytes[0];
}

// apply(routine or name [, argument]) calls the routine and gives its result.
int native_apply(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    lm_value_t routine{};
    // Accepts a routine value as well as a name; anything else comes back as an error and ends the
    // call here.
    if (int r = lmp_pop_routine(s, l, &routine, nullptr)) return r;
    std::vector<lm_value_t> args;
    // Takes as many arguments as the script gives, including none. The routine then finds its
    // missing parameter as NIL, which the "kind" script relies on.
    while (lm_has_arg(s, l)) {
        lm_value_t arg{};
        if (int r = lm_pop_value(s, l, &arg)) return r;
        args.push_back(arg);
    }
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    lm_value_t ret{};
    // The answer is tested first, so the result is pushed only after a call that went through.
    int result = lmp_eval_routine_with_return(s, l, routine, &ret, args);
    if (result != LM_FUNC_OK) return result;
    return lm_push_value(s, l, ret);
}

// keep(name) stores a routine in a holder; call_kept(x) calls it later.
LMPRoutine kept;

int native_keep(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    lm_value_t routine{};
    if (int r = lmp_pop_routine(s, l, &routine, nullptr)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    // The local holder is moved into the global one, which outlives this call. After the move the
    // source has to be empty, so that the routine has a single holder.
    LMPRoutine holder(s, routine);
    kept = std::move(holder);
    EXPECT_TRUE(holder.empty());
    return LM_FUNC_OK;
}

int native_call_kept(lm_interpreter_t* s, void** l) {
    int n = 0;
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &n)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    lm_value_t arg{};
    lmp_make_value(s, l, arg, n);
    lm_value_t ret{};
    // The routine comes from an earlier statement of the script, but the cursor is the one of this
    // call.
    if (int r = kept.eval(&ret, l, {arg})) return r;
    return lm_push_value(s, l, ret);
}

// Raises its message without reading brackets or arguments, so the script may call it with any
// list, or with none, as the next one is called.
int native_reserved(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

int native_disabled(lm_interpreter_t* s, void** l) { return lmp_func_prompt_disabled(s, l, "sys"); }

// Reads the payload while it is announced, which works only if the handlers are called before the
// destroy function frees it.
struct Announcer : LMPDisposingHandler {
    std::string name;
    void onDispose(LMPInterpreter*, LMPReferenced* ref) override {
        EXPECT_EQ(lmp_get_ref_type(ref), PROBE_TYPE);
        printed += name + " " + std::to_string(*(int*)lmp_get_ref_ptr(ref, nullptr)) + "\n";
    }
};

// Adds the native functions, the probe's type name and two disposing handlers to the shared
// fixture. The announcers are members, so they still exist while the base TearDown runs and can
// hear values that go that late.
class WrapperScripts : public WrapperTest {
protected:
    lm_interpreter_t* s = nullptr;
    Announcer announcers[2];

    void SetUp() override {
        // An assertion that fails in the base only leaves the base function. This wrapper stops
        // here as well, before the lines below use an interpreter that was not opened.
        ASSERT_NO_FATAL_FAILURE(WrapperTest::SetUp());
        s = bas();
        // Registered once for each test, though many tests reset p between scripts. They go on
        // calling these functions, so a reset has to keep them.
        lm_register_func(s, "probe", native_probe);
        lm_register_func(s, "stk", native_stk);
        lm_register_func(s, "apply", native_apply);
        lm_register_func(s, "keep", native_keep);
        lm_register_func(s, "call_kept", native_call_kept);
        lm_register_func(s, "reserved", native_reserved);
        lm_register_func(s, "disabled", native_disabled);
        lmp_register_ref_type_name(s, PROBE_TYPE, "PROBE");
        announcers[0].name = "first";
        announcers[1].name = "second";
        lmp_add_disposing_handler(p, &announcers[1]);
        lmp_add_disposing_handler(p, &announcers[0]);
        destroyed.clear();
    }
    void TearDown() override {
        // The holder is global and would outlast the interpreter its routine belongs to, so it
        // lets go before the base closes that interpreter.
        kept.clear();
        WrapperTest::TearDown();
    }
};

// Follows the holders through each script. In the list case x = l(1) takes a second hold on probe
// 3, so REMOVE destroys nothing and the value goes when x is overwritten. Probe 2 has the list as
// its one holder and goes with it.
TEST_F(WrapperScripts, ReferencedValueGoesOnceWhenItsLastHolderGoes) {
    struct Case {
        const char* what;
        const char* script;
        // Script output and log lines in one sequence. For the temporary, the value is released
        // after its text but before the line break, hence "PROBE 7first 7" and the empty line.
        const char* output;
    } cases[] = {
        {"aliasing", "a = probe(1)\nb = a\na = 0\nPRINT \"a dropped\";\nb = 0\nPRINT \"b dropped\";\n",
         "a dropped\nfirst 1\nsecond 1\ndestroy 1\nb dropped\n"},
        {"list elements",
         "l = LIST(probe(2), probe(3))\nx = l(1)\nREMOVE(l, 1)\nPRINT \"removed\";\nx = 0\nPRINT \"x dropped\";\n"
         "l = 0\nPRINT \"list dropped\";\n",
         "removed\nfirst 3\nsecond 3\ndestroy 3\nx dropped\nfirst 2\nsecond 2\ndestroy 2\nlist dropped\n"},
        {"reassignment", "a = probe(4)\na = probe(5)\nPRINT \"reassigned\";\na = NIL\n",
         "first 4\nsecond 4\ndestroy 4\nreassigned\nfirst 5\nsecond 5\ndestroy 5\n"},
        {"clone and format", "a = probe(6)\nb = CLONE(a)\nPRINT a;\nPRINT b;\na = 0\nb = 0\n",
         "PROBE 6\nPROBE 60\nfirst 6\nsecond 6\ndestroy 6\nfirst 60\nsecond 60\ndestroy 60\n"},
        {"temporary only", "PRINT probe(7);\nPRINT \"after\";\n",
         "PROBE 7first 7\nsecond 7\ndestroy 7\n\nafter\n"},
    };
    // The announcers were added high address first; they hear in address order.
    for (const Case& c : cases) {
        printed.clear();
        destroyed.clear();
        EXPECT_EQ(load_and_run(c.script), 0) << c.what;
        EXPECT_EQ(printed, c.output) << c.what;
        // Tells a double destruction from a missing one. An id that was never destroyed has no
        // entry here and is caught by the output above.
        for (const auto& [id, times] : destroyed) EXPECT_EQ(times, 1) << c.what << ": probe " << id;
        EXPECT_TRUE(reports.empty()) << c.what;
        // Drops the variables of this script, so that nothing they hold can show up in the next
        // case.
        ASSERT_EQ(lmp_reset(&p, false), 0);
    }
}

TEST_F(WrapperScripts, ValueHeldAtTheEndGoesWithTheInterpreter) {
    EXPECT_EQ(load_and_run("a = probe(8)\nPRINT \"end\";\n"), 0);
    // The end of the script alone does not release a, so no destroy line may appear yet.
    EXPECT_EQ(printed, "end\n");
    ASSERT_EQ(lmp_reset(&p, false), 0);
    EXPECT_EQ(destroyed[8], 1);
}

// One evaluator serves both IF and NOT: stk(0) takes the ELSE branch, and its negation prints 1.
TEST_F(WrapperScripts, StackedValuesAnswerTypeofAndConditions) {
    lmp_register_stk_type_name(s, 0x5632, "VEC2");
    lmp_set_cond_evaluator(p, judge_stk);
    EXPECT_EQ(load_and_run("PRINT TYPEOF(stk(0));\n"
                  "IF stk(1) THEN PRINT \"true\"; ELSE PRINT \"false\";\n"
                  "IF stk(0) THEN PRINT \"true\"; ELSE PRINT \"false\";\n"
                  "PRINT NOT stk(0);\n"),
              0);
    EXPECT_EQ(printed, "VEC2\ntrue\nfalse\n1\n");
    // Taking the evaluator away turns the same stk(0) from false to true, so the earlier answer
    // did come from judge_stk.
    lmp_set_cond_evaluator(p, nullptr);
    ASSERT_EQ(lmp_reset(&p, false), 0);
    printed.clear();
    EXPECT_EQ(load_and_run("IF stk(0) THEN PRINT \"holds\";\n"), 0);
    EXPECT_EQ(printed, "holds\n") << "without an evaluator a user-type condition holds";
}

// The calculation hooks log what they were asked; each answers the integer
// 7, except that it declines when an operand is the integer 99.
std::string asked;

// Turns an operand into a short word for the log. A null pointer is the missing right side of a
// negation. A stacked type code is split into its two characters: 0x5632 gives 'V' from the high
// byte and '2' from the low one.
std::string operand_name(const lm_value_t* v) {
    if (!v) return "none";
    if (v->type == LM_TYPE_INTEGER) return std::to_string(v->value.integer);
    if (v->type != LM_TYPE_USERTYPE) return "other";
    unsigned code = lmp_get_stk_type(*v);
    return std::string(1, (char)(code >> 8)) + (char)(code & 0xFF);
}

// Shared body of the five hooks. LM_FUNC_ERR means declined and lets the plain rules go on;
// LM_FUNC_OK means that the result has been written.
int answer_calc(const char* op, lm_value_t* left, lm_value_t* right, lm_value_t* result) {
    asked += std::string(op) + " " + operand_name(left) + " " + operand_name(right);
    // For a negation the result may be the operand itself. The log shows it, because writing the
    // result then overwrites the input.
    if (result == left) asked += " in place";
    asked += "\n";
    // Worked out before the result is written, as that may be the left operand. The right one is
    // tested for null first, since a negation has none.
    bool declined = (left->type == LM_TYPE_INTEGER && left->value.integer == 99) ||
                    (right && right->type == LM_TYPE_INTEGER && right->value.integer == 99);
    if (declined) return LM_FUNC_ERR;
    lmp_make_value(nullptr, nullptr, *result, 7);
    return LM_FUNC_OK;
}

// A hook is a plain function that is not told which operator it serves, so each operator gets its
// own instance with the sign built in.
template <const char* Op>
int calc_hook(lm_interpreter_t*, void**, lm_value_t* left, lm_value_t* right, lm_value_t* result) {
    return answer_calc(Op, left, right, result);
}

// Named arrays because a string literal cannot be a template argument, while an object with static
// storage can.
constexpr char plus[] = "+", minus[] = "-", times[] = "*", over[] = "/", negated[] = "neg";

// A stacked colour ('CL'): a user type whose operators are not handed on.
int native_colour(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    lm_value_t out{};
    lmp_new_stk(s, &out, 0x434C, LMPStackedData{});
    return lm_push_value(s, l, out);
}

// The left operand decides when it is a user type, else the right one; only
// vectors and matrices reach the hooks, and a declined pair goes on to the
// plain rules, which read a stacked value's first four bytes as a real.
TEST_F(WrapperScripts, CalculationHooksTakeVectorAndMatrixOperands) {
    lm_register_func(s, "colour", native_colour);
    // In "stk(1) + 99" the hook is asked and declines. The plain rules then read the bytes 1, 0,
    // 0, 0 as a real, about 1.4e-45 on a little-endian machine, and adding 99 prints 99. In
    // "colour() * stk(1)" the left side is a user type without hooks, so nothing is asked and the
    // zero bytes give 0.
    struct Case {
        const char* expression;
        const char* asked;
        const char* printed;
    } cases[] = {
        {"stk(1) + stk(2)", "+ V2 V2\n", "7"},
        {"3 * stk(1)", "* 3 V2\n", "7"},
        {"stk(1) - 4", "- V2 4\n", "7"},
        {"stk(0) / stk(0)", "/ V2 V2\n", "7"},
        {"-stk(1)", "neg V2 none in place\n", "7"},
        {"stk(1) + 99", "+ V2 99\n", "99"},
        {"colour() * stk(1)", "", "0"},
        {"\"a\" + stk(1)", "+ other V2\n", "7"},
        {"2 * 3", "", "6"},
    };
    // Set once before the loop although each round ends in a reset, so the hooks have to survive
    // it.
    lmp_set_calc_operator_add(p, calc_hook<plus>);
    lmp_set_calc_operator_sub(p, calc_hook<minus>);
    lmp_set_calc_operator_mul(p, calc_hook<times>);
    lmp_set_calc_operator_div(p, calc_hook<over>);
    lmp_set_calc_operator_neg(p, calc_hook<negated>);
    for (const Case& c : cases) {
        printed.clear();
        asked.clear();
        EXPECT_EQ(load_and_run(std::string("PRINT ") + c.expression + ";\n"), 0) << c.expression;
        EXPECT_EQ(asked, c.asked) << c.expression;
        EXPECT_EQ(printed, std::string(c.printed) + "\n") << c.expression;
        ASSERT_EQ(lmp_reset(&p, false), 0);
    }
    // Removes the hook for addition alone. The zero bytes of stk(0) read as 0, so adding 2 prints
    // 2.
    lmp_set_calc_operator_add(p, nullptr);
    asked.clear();
    printed.clear();
    EXPECT_EQ(load_and_run("PRINT stk(0) + 2;\n"), 0);
    EXPECT_EQ(asked, "") << "an operator without its hook keeps the plain rules";
    EXPECT_EQ(printed, "2\n");
}

// f prints its argument on entry and then calls itself until n is 5, so the highest number printed
// tells how many calls were nested.
const char* const nested_calls =
    "DEF f(n)\n"
    "  PRINT n;\n"
    "  IF n = 5 THEN RETURN 0\n"
    "  f(n + 1)\n"
    "ENDDEF\n"
    "f(1)\n";

// With a threshold of 3, f(1), f(2) and f(3) run. The fourth call is refused before its body
// starts, so 4 is not printed.
TEST_F(WrapperScripts, CallStackThresholdRefusesTheCallThatWouldGoDeeper) {
    lmp_set_call_stack_threshold(p, 3);
    EXPECT_EQ(lmp_get_call_stack_threshold(p), 3u);
    EXPECT_NE(load_and_run(nested_calls), 0);
    EXPECT_EQ(printed, "1\n2\n3\n");
    ASSERT_EQ(reports.size(), 1u);
    // The refusal reaches the host as a general abort whose second code points at the one-off
    // message, and the text is read from the record.
    EXPECT_EQ(reports[0].code, LM_EXTENDED_ABORT);
    EXPECT_EQ(reports[0].abort_code, LMP_ABORT_ONE_OFF);
    EXPECT_STREQ(lmp_get_one_off_error_message(p), "Call stack overflow");

    lmp_set_call_stack_threshold(p, 0);
    // Clears the aborted run before the same script is loaded again. The reports are emptied too,
    // as they would still hold the first failure.
    ASSERT_EQ(lmp_reset(&p, false), 0);
    printed.clear();
    reports.clear();
    EXPECT_EQ(load_and_run(nested_calls), 0);
    EXPECT_EQ(printed, "1\n2\n3\n4\n5\n") << "threshold 0 never refuses";
}

// A call handler that logs both hooks and answers what the test tells it to. It can also change
// the set from inside its own hook, which is the case the dispatch has to survive.
struct Guard : LMPCallHandler {
    std::string name;
    // Answer of the hook before a call: 0 lets the call go on, any other value refuses it and is
    // passed back to the caller.
    int veto = 0;
    int after = 0;
    // What the guard does to its record's set when it first hears a call:
    // adds another guard, or removes itself.
    LMPInterpreter* owner = nullptr;
    Guard* adds = nullptr;
    bool leaves = false;
    int onPrevCall(lm_interpreter_t*, void**, void*) override {
        heard_calls.push_back(name + " prev");
        // The pointer is cleared in the same step that reads it, so the guard is added once and
        // not again on the next call.
        if (adds) lmp_add_call_handler(owner, std::exchange(adds, nullptr));
        if (std::exchange(leaves, false)) lmp_remove_call_handler(owner, this);
        return veto;
    }
    int onPostCall(lm_interpreter_t*, void**, void*) override {
        heard_calls.push_back(name + " post");
        return after;
    }
    // Shared by all guards, so that one list shows the order across them. Tests clear it before
    // they listen.
    static std::vector<std::string> heard_calls;
};
std::vector<std::string> Guard::heard_calls;

}  // namespace

// Declared with the anonymous namespace closed. Inside it these would be new functions private to
// this file, and the calls below would not reach the library.
int lmp_on_prev_call(lm_interpreter_t* s, void** l, void* routine, unsigned int depth);
int lmp_on_post_call(lm_interpreter_t* s, void** l, void* routine);

namespace {

TEST_F(WrapperScripts, CallHandlersHearInAddressOrderAndTheFirstRefusalStops) {
    Guard guards[2];
    guards[0].name = "low";
    guards[1].name = "high";
    lmp_add_call_handler(p, &guards[1]);
    lmp_add_call_handler(p, &guards[0]);
    Guard::heard_calls.clear();
    EXPECT_EQ(load_and_run("DEF g()\n  PRINT \"in g\";\nENDDEF\ng()\n"), 0);
    EXPECT_EQ(printed, "in g\n");
    // The hooks after the call run in the same address order as those before it, not in reverse.
    EXPECT_EQ(Guard::heard_calls, (std::vector<std::string>{"low prev", "high prev", "low post", "high post"}));

    guards[0].veto = 5;
    Guard::heard_calls.clear();
    int routine;
    // Calls the hook directly, with the address of a local as the routine, so that the exact
    // answer can be seen without running a script.
    EXPECT_EQ(lmp_on_prev_call(s, nullptr, &routine, 0), 5);
    EXPECT_EQ(Guard::heard_calls, std::vector<std::string>{"low prev"}) << "the later handler is not called";
    guards[0].veto = 0;
    // "low" still answers 0 here, so the pass goes on to "high", and its 7 is what comes back.
    guards[1].after = 7;
    EXPECT_EQ(lmp_on_post_call(s, nullptr, &routine), 7);
    // Without an interpreter there is no record and so no limit or handler to ask; even depth 100
    // is allowed.
    EXPECT_EQ(lmp_on_prev_call(nullptr, nullptr, &routine, 100), 0);
    // The guards are locals of this test, so they leave the set before they go out of scope.
    lmp_remove_call_handler(p, &guards[0]);
    lmp_remove_call_handler(p, &guards[1]);
}

// Repeats the contract with exactly one handler in the set, then with none. Order plays no part
// here, so what counts is that each hook is heard once and its answer comes back unchanged.
TEST_F(WrapperScripts, ALoneCallHandlerHearsEveryCallAndItsAnswersCount) {
    Guard guard;
    guard.name = "lone";
    lmp_add_call_handler(p, &guard);
    Guard::heard_calls.clear();
    EXPECT_EQ(load_and_run("DEF g()\n  PRINT \"in g\";\nENDDEF\ng()\n"), 0);
    EXPECT_EQ(printed, "in g\n");
    EXPECT_EQ(Guard::heard_calls, (std::vector<std::string>{"lone prev", "lone post"}));

    int routine;
    guard.veto = 5;
    EXPECT_EQ(lmp_on_prev_call(s, nullptr, &routine, 0), 5);
    guard.veto = 0;
    guard.after = 7;
    EXPECT_EQ(lmp_on_post_call(s, nullptr, &routine), 7);
    lmp_remove_call_handler(p, &guard);
    Guard::heard_calls.clear();
    // The guard still has 7 as its answer after a call, so the two zeros show that it is no longer
    // asked.
    EXPECT_EQ(lmp_on_prev_call(s, nullptr, &routine, 0), 0);
    EXPECT_EQ(lmp_on_post_call(s, nullptr, &routine), 0);
    EXPECT_TRUE(Guard::heard_calls.empty()) << "a removed handler hears nothing";
}

// Two calls, so that a change made during the first can be seen in the second.
const char* const two_calls = "DEF g()\nENDDEF\ng()\ng()\n";

// A handler that changes the set while a call runs: the call's own later
// hook and every later call hear the set as it is then.
TEST_F(WrapperScripts, CallHandlersFollowTheSetAsHandlersChangeIt) {
    Guard guards[2];
    guards[0].name = "first";
    guards[1].name = "second";
    guards[0].owner = p;
    struct Case {
        const char* what;
        bool adds;
        // In the first case "second" joins while the first call is being announced. It therefore
        // hears that call end without having heard it begin, and hears the next one in full. In
        // the other case the guard leaves at once and hears no more.
        std::vector<std::string> heard;
    } cases[] = {
        {"a lone handler adding another",
         true,
         {"first prev", "first post", "second post", "first prev", "second prev", "first post", "second post"}},
        {"a lone handler leaving", false, {"first prev"}},
    };
    for (const Case& c : cases) {
        lmp_add_call_handler(p, &guards[0]);
        // Set again for each case, because the guard clears both wishes once it has acted on them.
        guards[0].adds = c.adds ? &guards[1] : nullptr;
        guards[0].leaves = !c.adds;
        Guard::heard_calls.clear();
        EXPECT_EQ(load_and_run(two_calls), 0) << c.what;
        EXPECT_EQ(Guard::heard_calls, c.heard) << c.what;
        // Takes out whatever the case left behind. In the second case the first guard is already
        // gone and the other was never added, so removing an absent handler has to be accepted.
        lmp_remove_call_handler(p, &guards[0]);
        lmp_remove_call_handler(p, &guards[1]);
        ASSERT_EQ(lmp_reset(&p, false), 0);
    }
}

// The handlers that hear a call are those of the record the interpreter's
// userdata names at the time.
TEST_F(WrapperScripts, CallHandlersAreThoseOfTheRecordTheUserdataNames) {
    LMPInterpreter* other = nullptr;
    ASSERT_EQ(lmp_open(&other), 0);
    Guard own, others;
    own.name = "own";
    others.name = "other";
    lmp_add_call_handler(p, &own);
    lmp_add_call_handler(other, &others);
    Guard::heard_calls.clear();
    const char* const one_call = "DEF g()\nENDDEF\ng()\n";
    // Points the interpreter of p at the other record. The script is still loaded and run through
    // p, but its calls are now announced to the other record's handler.
    lm_set_userdata(s, other);
    EXPECT_EQ(load_and_run(one_call), 0);
    // Put back before p is used again. The second run is heard by "own", which shows that the
    // record is looked up anew and not remembered from the first.
    lm_set_userdata(s, p);
    ASSERT_EQ(lmp_reset(&p, false), 0);
    EXPECT_EQ(load_and_run(one_call), 0);
    EXPECT_EQ(Guard::heard_calls, (std::vector<std::string>{"other prev", "other post", "own prev", "own post"}));
    lmp_remove_call_handler(p, &own);
    // This handler is still registered, which works because it was declared in this test and
    // outlives the close.
    EXPECT_EQ(lmp_close(&other), 0);
}

// Covers the ways to name a routine: by text, by a CALL value, and by a holder filled in an
// earlier statement. There call_kept(21) doubles its argument to 42.
TEST_F(WrapperScripts, NativesPopAndCallRoutines) {
    EXPECT_EQ(load_and_run("DEF twice(x)\n  RETURN x * 2\nENDDEF\n"
                  "DEF kind(x)\n  IF x = NIL THEN RETURN \"nil\"\n  RETURN \"value\"\nENDDEF\n"
                  "name = \"twice\"\n"
                  "PRINT apply(name, 4);\n"
                  "PRINT name;\n"
                  "PRINT apply(CALL(twice), 5);\n"
                  "PRINT apply(\"kind\");\n"
                  "keep(\"Twice\")\n"
                  "PRINT call_kept(21);\n"),
              0);
    EXPECT_EQ(printed, "8\ntwice\n10\nnil\n42\n") << "the name is looked up in upper case, the text left alone";
    EXPECT_TRUE(reports.empty());
}

TEST_F(WrapperScripts, RoutineErrors) {
    struct Case {
        const char* what;
        const char* script;
        lm_error_e code;
        // Ordinary errors carry LM_FUNC_ERR here, and messages raised by a native carry
        // LMP_ABORT_ONE_OFF.
        int abort_code;
    } cases[] = {
        {"unknown name", "PRINT apply(\"nothing\");\n", LM_ROUTINE_EXPECTED, LM_FUNC_ERR},
        {"not a routine", "PRINT apply(3);\n", LM_ROUTINE_EXPECTED, LM_FUNC_ERR},
        {"reserved function", "reserved(1, LIST(2), \"x\")\n", LM_EXTENDED_ABORT, LMP_ABORT_ONE_OFF},
        {"disabled function", "disabled\n", LM_EXTENDED_ABORT, LMP_ABORT_ONE_OFF},
    };
    for (const Case& c : cases) {
        reports.clear();
        EXPECT_NE(load_and_run(c.script), 0) << c.what;
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_EQ(reports[0].code, c.code) << c.what;
        EXPECT_EQ(reports[0].abort_code, c.abort_code) << c.what;
        ASSERT_EQ(lmp_reset(&p, false), 0);
    }
    // The text comes from the last case and is read after its reset, so a reset keeps the one-off
    // message. The name given by the native stands in the middle of it.
    EXPECT_STREQ(lmp_get_one_off_error_message(p),
                 "\n  Trying to invoke the disabled function sys,\n  it can be enabled in the security options.");
}

// An integer is not callable, so evaluation answers 3, with arguments or without, and reports no
// error. A holder built from it counts as empty but still knows its interpreter.
TEST_F(WrapperScripts, EvalOfANonRoutineCallsNothing) {
    lm_value_t number{};
    lmp_make_value(s, nullptr, number, 3);
    void* cursor = nullptr;
    EXPECT_EQ(lmp_eval_routine(s, &cursor, number), 3);
    EXPECT_EQ(lmp_eval_routine(s, &cursor, number, {number}), 3);
    LMPRoutine empty(s, number);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.bas(), s);
    EXPECT_EQ(empty.eval(&cursor), 3);
    EXPECT_TRUE(reports.empty());
}

TEST_F(WrapperScripts, CoreReferenceFunctions) {
    // Without a place for the value no record is made. The payload is null here, so nothing is
    // left without an owner.
    EXPECT_EQ(lmp_new_ref(s, nullptr, PROBE_TYPE, nullptr, probe_destroy, nullptr, nullptr, nullptr, nullptr), nullptr);
    lm_value_t number{};
    lmp_make_value(s, nullptr, number, 1);
    EXPECT_EQ(lm_ref_value(s, nullptr, number), 3);
    // The last error is read right after each call, before another can replace it. Taking or
    // giving back a reference names a different error than asking for the pointer does.
    EXPECT_EQ(lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr), LM_REFERENCED_TYPE_EXPECTED);
    EXPECT_EQ(lm_unref_value(s, nullptr, number), 3);
    EXPECT_EQ(lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr), LM_REFERENCED_TYPE_EXPECTED);
    void* data = nullptr;
    EXPECT_EQ(lm_get_ref_value(s, nullptr, number, &data), 3);
    EXPECT_EQ(lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr), LM_UNEXPECTED_TYPE);
    EXPECT_EQ(lmp_gc_ref(s, number), 0) << "a value that is not counted is left alone";

    lm_value_t held{};
    LMPReferenced* ref = lmp_new_ref(s, &held, PROBE_TYPE, new int(9), probe_destroy, nullptr, nullptr, nullptr,
                                     nullptr);
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(lmp_is_ref(held));
    EXPECT_EQ(lm_get_ref_value(s, nullptr, held, &data), 0);
    EXPECT_EQ(data, ref) << "the core holds the wrapper's record";
    // The value starts with one reference, this adds a second, and lmp_gc_ref gives one back, so
    // the payload has to survive.
    ASSERT_EQ(lm_ref_value(s, nullptr, held), 0);
    EXPECT_EQ(lmp_gc_ref(s, held), 0);
    EXPECT_EQ(destroyed[9], 0) << "taking and giving back one reference leaves the holder";
    void* cursor = nullptr;
    EXPECT_EQ(lm_override_value(s, &cursor, held, (lm_meta_func_e)3, (void*)probe_format), 0)
        << "a selector that is not a slot stores nothing";
    EXPECT_EQ(lm_override_value(s, &cursor, number, LM_META_FUNC_MEMBER, nullptr), 3);
    EXPECT_EQ(lm_override_value(s, &cursor, held, LM_META_FUNC_NEG, nullptr), 0);
    EXPECT_EQ(lm_set_alive_checker_of_value(s, nullptr, held, nullptr), 0);
    // Gives back the last reference. The handlers hear it first and then the payload is destroyed,
    // once, as the printed lines below confirm.
    EXPECT_EQ(lm_unref_value(s, nullptr, held), 0);
    EXPECT_EQ(destroyed[9], 1);
    EXPECT_EQ(printed, "first 9\nsecond 9\ndestroy 9\n");
}

TEST_F(WrapperScripts, ReferencesWithoutCompareOrderByRecordAddress) {
    // Zeroed records have no hooks at all, so what is tested here is the fallback of each
    // function. Being in one array fixes which address is lower.
    LMPReferenced records[2] = {};
    LMPReferenced* low = &records[0];
    LMPReferenced* high = &records[1];
    EXPECT_EQ(lmp_ref_cmp_func(s, low, high), -1);
    EXPECT_EQ(lmp_ref_cmp_func(s, high, low), 1);
    EXPECT_EQ(lmp_ref_cmp_func(s, low, low), 0);
    // A null interpreter answers equal, even for two different records.
    EXPECT_EQ(lmp_ref_cmp_func(nullptr, low, high), 0);
    high->compare = [](lm_interpreter_t*, void*, void*) { return 42; };
    // The hook's 42 comes back as it is, neither reduced to 1 nor turned round because the hook
    // belongs to the right side.
    EXPECT_EQ(lmp_ref_cmp_func(s, low, high), 42) << "the other side's compare stands in";
    // Without hooks the hash is 0, there is no clone, and formatting writes no characters.
    EXPECT_EQ(lmp_ref_hash_func(s, low), 0u);
    EXPECT_EQ(lmp_ref_clone_func(s, low), nullptr);
    char buffer[8];
    EXPECT_EQ(lmp_ref_fmt_func(s, low, buffer, sizeof buffer), 0);
}

}  // namespace
