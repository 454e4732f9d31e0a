// Routines across the host boundary: native routines called by scripts and
// by the host, scripted routines called by the host (recursion, errors,
// results that outlive the call or must not), and the debugging view of a
// run: stepping, the call trace and variables by name.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"

using namespace host_fixture;

namespace {

// Reads its open bracket and first argument only, and pushes that argument:
// the evaluator goes on from wherever the routine left the text.
int native_head(lm_interpreter_t* s, void** l, lm_value_t*, unsigned, void*, lm_has_routine_arg_func_t,
                lm_pop_routine_arg_func_t) {
    int n = 0;
    if (int e = lm_attempt_open_bracket(s, l)) return e;
    if (int e = lm_pop_int(s, l, &n)) return e;
    return lm_push_int(s, l, n);
}

// Adds its integer arguments and the element counts of list arguments,
// reading them through whichever source the caller provides and releasing
// each one as a popped value is released.
int native_sum(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, void* r,
               lm_has_routine_arg_func_t has_arg, lm_pop_routine_arg_func_t pop_arg) {
    bool from_text = va == nullptr;
    if (from_text)
        if (int e = lm_attempt_open_bracket(s, l)) return e;
    unsigned ia = 0;
    int total = 0;
    while (has_arg(s, l, va, ca, &ia, r)) {
        lm_value_t v = nil();
        if (int e = pop_arg(s, l, va, ca, &ia, r, &v)) return e;
        int count = 0;
        if (v.type == LM_TYPE_INTEGER) total += v.value.integer;
        else if (lm_count_coll(s, l, v, &count) == 0) total += count;
        lm_dispose_value(s, v);
    }
    if (from_text)
        if (int e = lm_attempt_close_bracket(s, l)) return e;
    return lm_push_int(s, l, total);
}

int native_product(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, void* r,
                   lm_has_routine_arg_func_t has_arg, lm_pop_routine_arg_func_t pop_arg) {
    if (int e = lm_attempt_open_bracket(s, l)) return e;
    unsigned ia = 0;
    int total = 1;
    while (has_arg(s, l, va, ca, &ia, r)) {
        lm_value_t v = nil();
        if (int e = pop_arg(s, l, va, ca, &ia, r, &v)) return e;
        total *= v.value.integer;
    }
    if (int e = lm_attempt_close_bracket(s, l)) return e;
    return lm_push_int(s, l, total);
}

// APPLY(name, n): the host calls the named routine with n and pushes what
// it returned, from inside a running statement.
int host_apply(lm_interpreter_t* s, void** l) {
    char* name = nullptr;
    int n = 0;
    if (int e = lm_attempt_open_bracket(s, l)) return e;
    if (int e = lm_pop_string(s, l, &name)) return e;
    if (int e = lm_pop_int(s, l, &n)) return e;
    if (int e = lm_attempt_close_bracket(s, l)) return e;
    std::string routine_name = name;
    lm_value_t routine = nil(), ret = nil();
    if (int e = lm_get_routine(s, l, routine_name.c_str(), &routine)) return e;
    lm_value_t args[] = {integer(n)};
    if (int e = lm_eval_routine(s, l, routine, args, 1, &ret)) return e;
    return lm_push_value(s, l, ret);
}

class HostRoutines : public HostTest {
protected:
    lm_value_t routine(const char* name) {
        lm_value_t v = nil();
        EXPECT_EQ(lm_get_routine(s, &nowhere, name, &v), 0);
        EXPECT_EQ(v.type, LM_TYPE_ROUTINE) << name;
        return v;
    }
    lm_routine_type_e type_of(lm_value_t v) {
        lm_routine_type_e t = (lm_routine_type_e)0;
        EXPECT_EQ(lm_get_routine_type(s, v, &t), 0);
        return t;
    }
    // What collect tells of each run of the program stopped at one of the
    // steps its full run took, in turn, after the recorder's steps of it:
    // the step answers answer there, which ends the run unless it may go
    // on, and the run's own answer is kept for collect.
    template <typename Collect>
    std::string stopped_at_each_step(const char* program, Collect collect, int answer = LM_FUNC_BYE,
                                     bool may_go_on = false);
    // The row and column of every step a full run of program takes, with
    // the recorder answering every step with 0.
    std::string traced_run(const char* program);
    // The same run's steps, each with the value S has there.
    std::string traced_run_with_s(const char* program);
    // What show makes of a run of program under handler, first with every
    // shortcut, then in plain mode; fresh clears what the handler records
    // before each run, and show is given the run's answer.
    template <typename Fresh, typename Show>
    std::array<std::string, 2> shown_in_both_modes(const char* program, lm_debug_stepped_handler_t handler,
                                                   Fresh fresh, Show show) {
        std::array<std::string, 2> shown;
        for (bool plain : {false, true}) {
            EXPECT_EQ(lm_reset(&s, false), 0);
            EXPECT_EQ(lm_set_plain(s, plain), 0);
            clear_captures();
            fresh();
            EXPECT_EQ(lm_debug_set_stepped_handler(s, handler), 0);
            shown[plain] = show(load_and_run(program));
        }
        return shown;
    }
    int run_answer = 0;
};

// A native routine may leave part of its bracket unread: the evaluator goes
// on from there exactly as it would had it never worked the expression out
// beforehand (the same output, and the same error at the same place).
TEST_F(HostRoutines, NativeRoutineLeavingTextUnreadInsideAnExpression) {
    ASSERT_EQ(lm_set_routine(s, &nowhere, "HEAD", native_head, false), 0);
    EXPECT_EQ(load_and_run("x = 2\nPRINT 10 * HEAD(x, 99) + 1;\n"), 3);
    EXPECT_EQ(printed, "\n");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_OPERATOR_EXPECTED);
    EXPECT_EQ(reports[0].row, 2);
    EXPECT_EQ(reports[0].col, 21);
}

TEST_F(HostRoutines, NativeRoutineReadsArgumentsFromTextOrFromTheHost) {
    ASSERT_EQ(lm_set_routine(s, &nowhere, "SUM", native_sum, false), 0);
    ASSERT_EQ(load_and_run("PRINT SUM(1, 2, 3), \" \", SUM(), \" \", SUM(LIST(7, 8), 1);\n"
                           "SUM(4)\nx = SUM(10)\nPRINT x;\nl = LIST(1, 2, 3)\n"),
              0);
    EXPECT_EQ(printed, "6 0 3\n10\n");
    EXPECT_TRUE(reports.empty());

    lm_value_t sum = routine("SUM");
    EXPECT_EQ(type_of(sum), LM_ROUTINE_TYPE_NATIVE);
    lm_value_t list = nil();
    lm_get_value_by_name(s, &nowhere, "L", &list);
    lm_value_t args[] = {integer(4), list};
    lm_value_t ret = nil();
    EXPECT_EQ(lm_eval_routine(s, &nowhere, sum, args, 2, &ret), 0);
    EXPECT_EQ(ret.type, LM_TYPE_INTEGER);
    EXPECT_EQ(ret.value.integer, 7) << "the list argument is lent, and the routine's release leaves it alive";
    int count = 0;
    EXPECT_EQ(lm_count_coll(s, &nowhere, list, &count), 0);
    EXPECT_EQ(count, 3);
}

TEST_F(HostRoutines, RegistrationConflictsAndLookups) {
    ASSERT_EQ(lm_set_routine(s, &nowhere, "SUM", native_sum, false), 0);
    EXPECT_EQ(lm_set_routine(s, &nowhere, "SUM", native_product, false), 3);
    EXPECT_EQ(take_error(), LM_DUPLICATE_ROUTINE);
    ASSERT_EQ(lm_load_string(s, "PRINT SUM(2, 3);\n", true), 0);
    EXPECT_EQ(lm_set_routine(s, &nowhere, "SUM", native_product, true), 0);
    EXPECT_EQ(lm_run(s, false), 0);
    EXPECT_EQ(printed, "6\n") << "the loaded call reaches the replaced body";

    ASSERT_EQ(lm_add_var(s, &nowhere, "F", integer(1), false), 0);
    EXPECT_EQ(lm_set_routine(s, &nowhere, "F", native_sum, true), 0);
    lm_value_t v = integer(9);
    EXPECT_EQ(lm_get_routine(s, &nowhere, "F", &v), 3) << "a variable holding a routine";
    EXPECT_EQ(take_error(), LM_ROUTINE_EXPECTED);
    EXPECT_EQ(lm_get_routine(s, &nowhere, "NOTHING", &v), 0);
    EXPECT_EQ(v.type, LM_TYPE_NIL);
    lm_routine_type_e t = LM_ROUTINE_TYPE_LAMBDA;
    EXPECT_EQ(lm_get_routine_type(s, integer(1), &t), 3);
    EXPECT_EQ(t, LM_ROUTINE_TYPE_LAMBDA) << "untouched";

    EXPECT_EQ(lm_set_routine(s, &nowhere, "EMPTY", nullptr, false), 0);
    lm_value_t none[1];
    EXPECT_EQ(lm_eval_routine(s, &nowhere, routine("EMPTY"), none, 0, nullptr), 3);
    EXPECT_EQ(take_error(), LM_INVALID_ROUTINE);
    EXPECT_EQ(lm_eval_routine(s, &nowhere, integer(1), none, 0, nullptr), 3);
    EXPECT_EQ(take_error(), LM_ROUTINE_EXPECTED);
}

const char* const scripted =
    "DIM q(2)\n"
    "DEF fact(n)\n"
    "  IF n <= 1 THEN RETURN 1\n"
    "  RETURN n * fact(n - 1)\n"
    "ENDDEF\n"
    "DEF greet(a$)\n"
    "  RETURN \"hi \" + a$\n"
    "ENDDEF\n"
    "DEF second(a, ...)\n"
    "  RETURN ...\n"
    "ENDDEF\n"
    "DEF bad(k)\n"
    "  RETURN q(k)\n"
    "ENDDEF\n"
    "DEF mk()\n"
    "  RETURN LIST(1, 2, 3)\n"
    "ENDDEF\n"
    "DEF it()\n"
    "  l = LIST(1, 2)\n"
    "  RETURN ITERATOR(l)\n"
    "ENDDEF\n";

TEST_F(HostRoutines, HostCallsScriptedRoutines) {
    ASSERT_EQ(load_and_run(scripted), 0);
    lm_value_t ret = nil();
    lm_value_t five[] = {integer(5)};
    lm_value_t fact = routine("FACT");
    EXPECT_EQ(type_of(fact), LM_ROUTINE_TYPE_SCRIPT);
    EXPECT_EQ(lm_eval_routine(s, &nowhere, fact, five, 1, &ret), 0);
    EXPECT_EQ(ret.value.integer, 120);

    char name[] = "bob";
    lm_value_t who[] = {text(name)};
    EXPECT_EQ(lm_eval_routine(s, &nowhere, routine("GREET"), who, 1, &ret), 0);
    name[0] = 'X';
    ASSERT_EQ(ret.type, LM_TYPE_STRING);
    EXPECT_STREQ(ret.value.string, "hi bob");

    lm_value_t three[] = {integer(1), integer(2), integer(3)};
    EXPECT_EQ(lm_eval_routine(s, &nowhere, routine("SECOND"), three, 3, &ret), 0);
    EXPECT_EQ(ret.value.integer, 2) << "extra arguments form the variadic tail";

    lm_value_t none[1];
    EXPECT_EQ(lm_eval_routine(s, &nowhere, routine("MK"), none, 0, &ret), 0);
    int count = 0;
    ASSERT_EQ(lm_count_coll(s, &nowhere, ret, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(lm_dispose_value(s, ret), 0) << "the host gives back the holder it received";

    EXPECT_EQ(lm_eval_routine(s, &nowhere, routine("MK"), none, 0, nullptr), 0) << "a dropped result";
    EXPECT_TRUE(reports.empty());
}

// The iterator's list was a local of the call, gone by the time the host
// would read it: the host gets NIL and the iterator is freed.
TEST_F(HostRoutines, IteratorResultIsNeverHandedOver) {
    ASSERT_EQ(load_and_run(scripted), 0);
    lm_value_t ret = integer(1);
    lm_value_t none[1];
    EXPECT_EQ(lm_eval_routine(s, &nowhere, routine("IT"), none, 0, &ret), 0);
    EXPECT_EQ(ret.type, LM_TYPE_NIL);
}

TEST_F(HostRoutines, ErrorInsideHostCallIsReportedOnceAndLeavesStateUsable) {
    ASSERT_EQ(load_and_run(scripted), 0);
    lm_value_t ret = integer(1);
    lm_value_t five[] = {integer(5)};
    EXPECT_EQ(lm_eval_routine(s, &nowhere, routine("BAD"), five, 1, &ret), 3);
    EXPECT_EQ(ret.type, LM_TYPE_NIL);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_INDEX_OUT_OF_BOUND);
    EXPECT_EQ(reports[0].row, 13);
    EXPECT_EQ(take_error(), LM_INDEX_OUT_OF_BOUND);

    char* trace[2] = {(char*)"x", (char*)"x"};
    lm_debug_get_stack_trace(s, &nowhere, trace, 2);
    EXPECT_EQ(trace[0], nullptr) << "the failed call left the trace";
    lm_value_t three[] = {integer(3)};
    EXPECT_EQ(lm_eval_routine(s, &nowhere, routine("FACT"), three, 1, &ret), 0);
    EXPECT_EQ(ret.value.integer, 6);
}

TEST_F(HostRoutines, RecursionThroughTheHostInsideARun) {
    ASSERT_EQ(lm_register_func(s, "APPLY", host_apply), 1);
    ASSERT_EQ(load_and_run("DEF down(n)\n"
                           "  IF n = 0 THEN RETURN 0\n"
                           "  RETURN n + APPLY(\"DOWN\", n - 1)\n"
                           "ENDDEF\n"
                           "PRINT down(4), \" \", APPLY(\"DOWN\", 3) * 2;\n"),
              0);
    EXPECT_EQ(printed, "10 12\n");
    EXPECT_TRUE(reports.empty());
}

struct Step {
    int pos;
    unsigned short row, col;
};
std::vector<Step> steps;
int step_answer = 0;

// A step count at which the recorder answers stop_answer (0: never).
size_t stop_at_step = 0;
int stop_answer = LM_FUNC_BYE;

int record_step(lm_interpreter_t*, void**, const char*, int pos, unsigned short row, unsigned short col) {
    steps.push_back({pos, row, col});
    if (stop_at_step && steps.size() == stop_at_step) return stop_answer;
    return step_answer;
}

std::string HostRoutines::traced_run(const char* program) {
    steps.clear();
    step_answer = 0;
    EXPECT_EQ(lm_debug_set_stepped_handler(s, record_step), 0);
    EXPECT_EQ(load_and_run(program), 0);
    std::string trace;
    for (const Step& step : steps) trace += std::to_string(step.row) + ":" + std::to_string(step.col) + " ";
    return trace;
}

template <typename Collect>
std::string HostRoutines::stopped_at_each_step(const char* program, Collect collect, int answer, bool may_go_on) {
    size_t all = steps.size();
    std::string stopped;
    for (size_t stop = 1; stop <= all; ++stop) {
        EXPECT_EQ(lm_reset(&s, false), 0);
        printed.clear();
        steps.clear();
        stop_at_step = stop;
        stop_answer = answer;
        run_answer = load_and_run(program);
        if (!may_go_on) {
            EXPECT_EQ(run_answer, answer) << stop;
        }
        stopped += collect() + " ";
    }
    stop_at_step = 0;
    stop_answer = LM_FUNC_BYE;
    return stopped;
}

TEST_F(HostRoutines, SteppedHandlerSeesWhereEachStatementLeadsAndCanEndTheRun) {
    steps.clear();
    step_answer = 0;
    ASSERT_EQ(lm_debug_set_stepped_handler(s, record_step), 0);
    ASSERT_EQ(load_and_run("a = 1\n  b = 2\nPRINT a + b;\n"), 0);
    EXPECT_EQ(printed, "3\n");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].row, 2);
    EXPECT_EQ(steps[0].col, 3);
    EXPECT_EQ(steps[1].row, 3);
    EXPECT_EQ(steps[1].col, 5) << "a word's column is that of its last character";
    EXPECT_EQ(steps[2].row, 3) << "the end of the program gives its last node";

    ASSERT_EQ(lm_reset(&s, false), 0);
    printed.clear();
    steps.clear();
    step_answer = LM_FUNC_BYE;
    EXPECT_EQ(load_and_run("PRINT 1;\nPRINT 2;\n"), LM_FUNC_BYE);
    EXPECT_EQ(printed, "1\n");
    EXPECT_EQ(steps.size(), 1u);
    lm_debug_set_stepped_handler(s, nullptr);
}

// Every pass of a loop steps at its keyword, at the line end closing its
// head and after each statement of its body, blank lines, colons and the
// line end after a block included; an answer that ends the run ends it at whichever step gave it.
TEST_F(HostRoutines, SteppedHandlerSeesEveryStepOfALoopPass) {
    const char* program = "FOR i = 1 TO 2\n"
                          "\n"
                          "  PRINT i;\n"
                          "NEXT\n"
                          "FOR x IN LIST(7) : PRINT x; : NEXT\n"
                          "FOR k = 1 TO 1\n"
                          "NEXT\n"
                          "FOR k = 1 TO 2\n"
                          "  IF k = 2 THEN\n"
                          "    PRINT k;\n"
                          "  ENDIF\n"
                          "NEXT\n";
    std::string trace = traced_run(program);
    EXPECT_EQ(printed, "1\n2\n7\n2\n");
    EXPECT_EQ(trace,
              "1:5 3:7 4:4 1:5 3:7 4:4 1:5 5:3 5:5 5:24 5:34 5:5 6:3 6:5 7:4 6:5 8:3 8:5 9:4 11:7 12:4 8:5 9:4 10:9 "
              "11:7 11:7 12:4 8:5 12:4 ");
    // The steps taken and what was printed when the run was ended at each
    // step in turn.
    std::string stopped = stopped_at_each_step(program, [this] {
        for (char& c : printed)
            if (c == '\n') c = '/';
        return std::to_string(steps.size()) + "[" + printed + "]";
    });
    EXPECT_EQ(stopped, "2[] 3[] 4[1/] 5[1/] 6[1/] 7[1/2/] 8[1/2/] 8[1/2/] 10[1/2/] 11[1/2/] 12[1/2/7/] 13[1/2/7/] "
                       "13[1/2/7/] 15[1/2/7/] 16[1/2/7/] 17[1/2/7/] 17[1/2/7/] 19[1/2/7/] 20[1/2/7/] 21[1/2/7/] "
                       "22[1/2/7/] 23[1/2/7/] 24[1/2/7/] 26[1/2/7/] 27[1/2/7/2/] 27[1/2/7/2/] 28[1/2/7/2/] "
                       "29[1/2/7/2/] 29[1/2/7/2/] ");
    lm_debug_set_stepped_handler(s, nullptr);
}

// S as each step finds it, after the position the step gives.
std::string steps_with_s;

int record_step_and_s(lm_interpreter_t* s, void** l, const char* file, int pos, unsigned short row,
                      unsigned short col) {
    lm_value_t v;
    bool known = lm_debug_get(s, "S", &v) == 0 && v.type == LM_TYPE_INTEGER;
    steps_with_s += std::to_string(row) + ":" + std::to_string(col) + "=" +
                    (known ? std::to_string(v.value.integer) : std::string("?")) + " ";
    return record_step(s, l, file, pos, row, col);
}

std::string HostRoutines::traced_run_with_s(const char* program) {
    steps.clear();
    steps_with_s.clear();
    step_answer = 0;
    EXPECT_EQ(lm_debug_set_stepped_handler(s, record_step_and_s), 0);
    EXPECT_EQ(load_and_run(program), 0);
    return steps_with_s;
}

// A loop's statement that comes to run as a fused assignment, after its
// first passes ran it as any statement, steps as it did then: at the
// keyword, at the head's line end and at the body's, with the assignment
// made between the last two; ended at any step, the run has made exactly
// the assignments before it.
TEST_F(HostRoutines, SteppedHandlerSeesAFusedLoopBodyAsAnyStatement) {
    const char* program = "s = 0\n"
                          "FOR i = 1 TO 6\n"
                          "  s = s + i\n"
                          "NEXT\n"
                          "FOR x IN LIST(1, 2, 3, 4, 5, 6)\n"
                          "  s = s * 2 + x\n"
                          "NEXT\n"
                          "PRINT s;\n";
    std::string trace = traced_run_with_s(program);
    EXPECT_EQ(printed, "1464\n");
    EXPECT_EQ(trace,
              "2:3=0 2:5=0 3:3=0 4:4=1 2:5=1 3:3=1 4:4=3 2:5=3 3:3=3 4:4=6 2:5=6 3:3=6 4:4=10 2:5=10 3:3=10 "
              "4:4=15 2:5=15 3:3=15 4:4=21 2:5=21 5:3=21 5:5=21 6:3=21 7:4=43 5:5=43 6:3=43 7:4=88 5:5=88 "
              "6:3=88 7:4=179 5:5=179 6:3=179 7:4=362 5:5=362 6:3=362 7:4=729 5:5=729 6:3=729 7:4=1464 "
              "5:5=1464 8:5=1464 8:8=1464 ");
    std::string stopped = stopped_at_each_step(program, [this] {
        lm_value_t v;
        EXPECT_EQ(lm_debug_get(s, "S", &v), 0);
        return std::to_string(v.value.integer);
    });
    EXPECT_EQ(stopped, "0 0 0 1 1 1 3 3 3 6 6 6 10 10 10 15 15 15 21 21 21 21 21 43 43 43 88 88 88 179 179 179 "
                       "362 362 362 729 729 729 1464 1464 1464 1464 ");
    lm_debug_set_stepped_handler(s, nullptr);
}

// A lambda whose result a loop assigns to the variable it was given.
const char* const REMEMBERED_LAMBDA_CALLS = "f = LAMBDA (x) (\n"
                                            "  RETURN x * 2 + 1\n"
                                            ")\n"
                                            "s = 0\n"
                                            "FOR i = 1 TO 5\n"
                                            "  s = f(s)\n"
                                            "NEXT\n"
                                            "PRINT s;\n";

// A loop's statement assigning one call's result, which comes to run as a
// remembered assignment after its first passes, steps as it did then: at
// the lambda's body statement between the loop's steps, with the variable
// taking the result after the body's last step; ended at any step, the run
// has made exactly the assignments before it.
TEST_F(HostRoutines, SteppedHandlerSeesARememberedCallAssignmentAsAnyStatement) {
    const char* program = REMEMBERED_LAMBDA_CALLS;
    std::string trace = traced_run_with_s(program);
    EXPECT_EQ(printed, "31\n");
    EXPECT_EQ(trace,
              "4:1=0 5:3=0 5:5=0 6:3=0 2:8=0 6:10=0 7:4=1 5:5=1 6:3=1 2:8=1 6:10=1 7:4=3 5:5=3 6:3=3 2:8=3 "
              "6:10=3 7:4=7 5:5=7 6:3=7 2:8=7 6:10=7 7:4=15 5:5=15 6:3=15 2:8=15 6:10=15 7:4=31 5:5=31 8:5=31 "
              "8:8=31 ");
    // The step right after the RETURN gives the RETURN's own answer, so the
    // run goes on from there.
    std::string stopped = stopped_at_each_step(
        program,
        [this] {
            lm_value_t v;
            EXPECT_EQ(lm_debug_get(s, "S", &v), 0);
            return std::to_string(run_answer) + ":" + std::to_string(v.value.integer);
        },
        LM_FUNC_BYE, true);
    EXPECT_EQ(stopped, "4:0 4:0 4:0 4:0 4:0 0:31 4:1 4:1 4:1 4:1 0:31 4:3 4:3 4:3 4:3 0:31 4:7 4:7 4:7 4:7 0:31 "
                       "4:15 4:15 4:15 4:15 0:31 4:31 4:31 4:31 4:31 ");
    lm_debug_set_stepped_handler(s, nullptr);
}

// A routine's body steps after each of its statements, wherever the keyword
// that starts one leads: a one-line IF that returns from the routine or falls
// through to the next line, a block IF, a loop, a RETURN into the middle of
// the caller's expression, an ENDDEF back to a call statement, a lambda's
// body. Ended at any step, the run has printed what came before it, save at
// the steps right after a RETURN, whose own answer wins and the run goes
// on; a step inside a body that asks to suspend is refused at the statement
// it came after, since no call can be resumed there.
TEST_F(HostRoutines, SteppedHandlerSeesEveryStatementOfARoutineBody) {
    const char* program = "DEF fib(n)\n"
                          "  IF n < 2 THEN RETURN n\n"
                          "  RETURN fib(n - 1) + fib(n - 2)\n"
                          "ENDDEF\n"
                          "DEF show(k)\n"
                          "  IF k > 1 THEN\n"
                          "    PRINT k;\n"
                          "  ENDIF\n"
                          "  FOR j = 1 TO k\n"
                          "  NEXT\n"
                          "ENDDEF\n"
                          "twice = LAMBDA (x) (\n"
                          "  RETURN x * 2\n"
                          ")\n"
                          "show(fib(3))\n"
                          "PRINT twice(fib(2));\n";
    std::string trace = traced_run(program);
    EXPECT_EQ(printed, "2\n2\n");
    EXPECT_EQ(trace,
              "5:3 12:5 15:4 2:4 3:8 2:4 3:8 2:4 3:25 3:25 2:4 3:32 3:32 3:25 2:4 3:32 3:32 15:12 6:4 7:9 8:7 "
              "8:7 9:5 9:7 10:6 9:7 10:6 9:7 11:6 15:12 16:5 2:4 3:8 2:4 3:25 3:25 2:4 3:32 3:32 16:19 13:8 "
              "16:20 16:20 ");
    std::string stopped = stopped_at_each_step(
        program,
        [this] {
            for (char& c : printed)
                if (c == '\n') c = '/';
            return std::to_string(run_answer) + ":" + std::to_string(steps.size()) + "[" + printed + "]";
        },
        LM_FUNC_BYE, true);
    EXPECT_EQ(stopped,
              "4:1[] 4:2[] 4:3[] 4:5[] 4:6[] 4:8[] 4:9[] 4:11[] 0:43[2/2/] 0:43[2/2/] 4:14[] 0:43[2/2/] "
              "0:43[2/2/] 0:43[2/2/] 4:17[] 0:43[2/2/] 0:43[2/2/] 0:43[2/2/] 4:20[] 4:22[] 4:23[2/] 4:23[2/] "
              "4:24[2/] 4:26[2/] 4:27[2/] 4:28[2/] 4:29[2/] 4:30[2/] 4:30[2/] 0:43[2/2/] 4:31[2/] 4:33[2//] "
              "4:34[2//] 4:36[2//] 0:43[2/2/] 0:43[2/2/] 4:39[2//] 0:43[2/2/] 0:43[2/2/] 0:43[2/2/] 4:42[2//] "
              "0:43[2/2/] 4:43[2/2/] ");
    std::string refused = stopped_at_each_step(
        program,
        [this] {
            unsigned short row = 0, col = 0;
            lm_error_e error = lm_get_last_error(s, nullptr, nullptr, &row, &col);
            std::string told = std::to_string(run_answer) + "," + std::to_string(error);
            if (error) told.append("@").append(std::to_string(row)).append(":").append(std::to_string(col));
            return told;
        },
        LM_FUNC_SUSPEND, true);
    EXPECT_EQ(refused,
              "5,0 5,0 5,0 5,49@1:10 5,49@2:4 5,49@1:10 5,49@2:4 5,49@1:10 0,0 0,0 "
              "5,49@1:10 0,0 0,0 0,0 5,49@1:10 0,0 0,0 0,0 5,49@5:11 5,49@6:4 "
              "5,49@6:4 5,49@6:4 5,49@8:7 5,28@9:16 5,49@9:5 5,28@9:16 5,49@9:5 5,28@9:16 5,49@9:5 0,0 "
              "5,0 5,49@1:10 5,49@2:4 5,49@1:10 0,0 0,0 5,49@1:10 0,0 0,0 0,0 "
              "5,49@12:20 0,0 5,0 ");
    lm_debug_set_stepped_handler(s, nullptr);
}

int record_step_and_move_cursor(lm_interpreter_t* s, void** l, const char* file, int pos, unsigned short row,
                                unsigned short col) {
    *l = nullptr;
    return record_step(s, l, file, pos, row, col);
}

// The stepped handler's cursor is its own: one it points elsewhere at any
// step, the steps right after a RETURN into an expression or out of a
// one-line IF included, changes neither the steps nor what the run prints.
TEST_F(HostRoutines, SteppedHandlerMovingItsCursorLeavesTheRunAsItWas) {
    const char* program = "DEF fib(n)\n"
                          "  IF n < 2 THEN RETURN n\n"
                          "  RETURN fib(n - 1) + fib(n - 2)\n"
                          "ENDDEF\n"
                          "CLASS box\n"
                          "  VAR v = 0\n"
                          "  DEF put(k)\n"
                          "    v = v + k\n"
                          "  ENDDEF\n"
                          "ENDCLASS\n"
                          "twice = LAMBDA (x) (\n"
                          "  RETURN x * 2\n"
                          ")\n"
                          "b = NEW box\n"
                          "b.put(fib(4))\n"
                          "PRINT twice(fib(3)) + b.v;\n";
    auto trace_of = [this](const char* program, lm_debug_stepped_handler_t handler) {
        EXPECT_EQ(lm_reset(&s, false), 0);
        printed.clear();
        steps.clear();
        EXPECT_EQ(lm_debug_set_stepped_handler(s, handler), 0);
        EXPECT_EQ(load_and_run(program), 0);
        std::string trace = printed + "|";
        for (const Step& step : steps)
            trace += std::to_string(step.pos) + "@" + std::to_string(step.row) + ":" + std::to_string(step.col) + " ";
        return trace;
    };
    step_answer = 0;
    std::string kept = trace_of(program, record_step);
    EXPECT_EQ(kept.substr(0, kept.find('|')), "7\n");
    EXPECT_EQ(trace_of(program, record_step_and_move_cursor), kept);
    lm_debug_set_stepped_handler(s, nullptr);
}

// Each step's row and, on the rows of the routine's body, what N reads by
// name there; once, at the RETURN of an activation where N is 2, N is
// written by name.
std::string parameter_reads;
bool parameter_written = false;

int read_parameter_at_step(lm_interpreter_t* s, void**, const char*, int, unsigned short row, unsigned short) {
    parameter_reads += std::to_string(row);
    if (row != 2 && row != 3) {
        parameter_reads += " ";
        return LM_FUNC_OK;
    }
    lm_value_t n = nil();
    EXPECT_EQ(lm_debug_get(s, "N", &n), 0);
    parameter_reads += "=" + std::to_string(n.value.integer) + " ";
    if (row == 3 && n.value.integer == 2 && !parameter_written) {
        parameter_written = true;
        return lm_debug_set(s, "N", integer(4));
    }
    return LM_FUNC_OK;
}

// Every activation of a recursion shows its own parameter by name at each
// of its steps, and a parameter written by name there is that
// activation's alone, in plain mode as with every shortcut.
TEST_F(HostRoutines, SteppedHandlerReadsAndWritesEachActivationsParameter) {
    const char* program = "DEF fib(n)\n"
                          "  IF n < 2 THEN RETURN n\n"
                          "  RETURN fib(n - 1) + fib(n - 2)\n"
                          "ENDDEF\n"
                          "PRINT fib(3);\n";
    auto shown = shown_in_both_modes(
        program, read_parameter_at_step,
        [] {
            parameter_reads.clear();
            parameter_written = false;
        },
        [](int answer) {
            EXPECT_EQ(answer, 0);
            return printed + "|" + parameter_reads;
        });
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[0], "4\n|5 2=3 3=3 2=2 3=2 2=3 3=3 2=2 3=2 2=1 3=1 3=1 2=0 3=0 3=0 3=2 2=1 3=1 3=1 3=3 2=2 3=2 2=1 "
                        "3=1 3=1 2=0 3=0 3=0 3=2 3=4 2=1 3=1 3=1 5 5 ");
    lm_debug_set_stepped_handler(s, nullptr);
}

// A write by name that a stepped handler makes once, at the nth step on a
// row, into a loop whose body is one element store or starts with an IF;
// the trace it records gives each step's row and column.
struct LoopWrite {
    unsigned short row;
    int nth;
    const char* name;
    lm_value_t value;
    int answer;
};
LoopWrite loop_write;
int loop_write_seen = 0;
std::string loop_trace;

int write_in_loop_at_step(lm_interpreter_t* s, void**, const char*, int, unsigned short row, unsigned short col) {
    loop_trace += std::to_string(row) + ":" + std::to_string(col) + " ";
    if (row != loop_write.row || ++loop_write_seen != loop_write.nth) return LM_FUNC_OK;
    // An array's name takes no number: the refusal is traced as well.
    if (loop_write.name) loop_trace += "set=" + std::to_string(lm_debug_set(s, loop_write.name, loop_write.value)) + " ";
    return loop_write.answer;
}

// The handler's writes into a counter (an integer ahead, a real, a text, a
// number past the end), an array name rebound to a number and an answer
// that ends the run, each at the step before the store or the IF that
// reads the counter or at the loop's own step: every shortcut steps and
// prints as plain mode does.
TEST_F(HostRoutines, SteppedHandlerWritesIntoLoopsOfOneStoreOrAnIf) {
    const char* program = "DIM a(12)\n"
                          "FOR j = 1 TO 9 STEP 2\n"
                          "  a(j) = 1\n"
                          "NEXT\n"
                          "FOR i = 0 TO 10\n"
                          "  IF a(i) = 0 THEN\n"
                          "    PRINT i;\n"
                          "  ENDIF\n"
                          "NEXT\n";
    const LoopWrite writes[] = {
        {0, 0, nullptr, nil(), LM_FUNC_OK},        {3, 2, "J", integer(4), LM_FUNC_OK},
        {3, 2, "J", real(2.5f), LM_FUNC_OK},       {3, 2, "J", text((char*)"x"), LM_FUNC_OK},
        {2, 3, "J", integer(100), LM_FUNC_OK},     {2, 3, "J", real(6.0f), LM_FUNC_OK},
        {3, 2, "J", integer(-1), LM_FUNC_OK},      {3, 2, "A", integer(0), LM_FUNC_OK},
        {6, 4, "I", real(7.5f), LM_FUNC_OK},       {6, 4, "I", integer(12), LM_FUNC_OK},
        {5, 2, "I", integer(9), LM_FUNC_OK},       {3, 3, nullptr, nil(), LM_FUNC_BYE},
        {4, 2, nullptr, nil(), LM_FUNC_BYE},       {8, 2, nullptr, nil(), LM_FUNC_BYE},
    };
    for (const LoopWrite& write : writes) {
        auto shown = shown_in_both_modes(
            program, write_in_loop_at_step,
            [&write] {
                loop_trace.clear();
                loop_write = write;
                loop_write_seen = 0;
            },
            [](int answer) {
                std::string run = std::to_string(answer) + "|" + printed + "|" + loop_trace;
                for (const Report& r : reports) run += "|" + std::to_string(r.code) + "@" + std::to_string(r.row);
                return run;
            });
        EXPECT_EQ(shown[0], shown[1]) << write.row << " " << write.nth << " " << (write.name ? write.name : "");
        if (!write.row) {
            EXPECT_EQ(printed, "0\n2\n4\n6\n8\n10\n");
        }
        bool four = write.name && !strcmp(write.name, "J") && write.value.type == LM_TYPE_INTEGER &&
                    write.value.value.integer == 4;
        if (four) {
            EXPECT_EQ(printed, "0\n2\n3\n5\n7\n9\n10\n") << "a(1), then a(4), a(6) and a(8)";
        }
    }
    EXPECT_EQ(lm_set_plain(s, false), 0);
    lm_debug_set_stepped_handler(s, nullptr);
}

// Each step's row and, at a lambda's RETURN, what X reads by name there and
// the innermost call the trace names; at the fourth such step X is written
// by name.
std::string lambda_reads;
int lambda_returns = 0;

int read_lambda_parameter_at_step(lm_interpreter_t* s, void** l, const char*, int, unsigned short row,
                                  unsigned short) {
    lambda_reads += std::to_string(row);
    if (row != 2) {
        lambda_reads += " ";
        return LM_FUNC_OK;
    }
    lm_value_t x = nil();
    EXPECT_EQ(lm_debug_get(s, "X", &x), 0);
    char* names[1] = {nullptr};
    lm_debug_get_stack_trace(s, l, names, 1);
    // A lambda's name on the trace tells its record's address after its kind.
    std::string innermost = names[0] ? names[0] : "-";
    lambda_reads += "=" + std::to_string(x.value.integer) + innermost.substr(0, innermost.find('_')) + " ";
    return ++lambda_returns == 4 ? lm_debug_set(s, "X", integer(10)) : LM_FUNC_OK;
}

// A lambda called by a remembered call assignment shows its parameter by
// name, and its call on the trace, at the step before its RETURN, and a
// parameter written there is what the RETURN reads, in plain mode as with
// every shortcut.
TEST_F(HostRoutines, SteppedHandlerReadsAndWritesARememberedLambdaCallsParameter) {
    const char* program = REMEMBERED_LAMBDA_CALLS;
    auto shown = shown_in_both_modes(
        program, read_lambda_parameter_at_step,
        [] {
            lambda_reads.clear();
            lambda_returns = 0;
        },
        [](int answer) {
            EXPECT_EQ(answer, 0);
            return printed + "|" + lambda_reads;
        });
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[0], "43\n|4 5 5 6 2=0LAMBDA 6 7 5 6 2=1LAMBDA 6 7 5 6 2=3LAMBDA 6 7 5 6 2=7LAMBDA 6 7 5 6 "
                        "2=21LAMBDA 6 7 5 8 8 ");
    lm_debug_set_stepped_handler(s, nullptr);
}

int host_watch(lm_interpreter_t* s, void** l) {
    if (int e = lm_attempt_open_bracket(s, l)) return e;
    if (int e = lm_attempt_close_bracket(s, l)) return e;
    lm_value_t x = nil();
    EXPECT_EQ(lm_debug_get(s, "X", &x), 0);
    EXPECT_EQ(x.value.integer, 5);
    EXPECT_EQ(lm_debug_get(s, "K", &x), 0) << "a parameter of the routine now running";
    EXPECT_EQ(x.value.integer, 2);
    char word[] = "set";
    int r = lm_debug_set(s, "W$", text(word));
    word[0] = 'X';
    if (r) return r;
    return lm_debug_set(s, "X", integer(9));
}

TEST_F(HostRoutines, DebugReadsAndWritesVariablesByName) {
    ASSERT_EQ(lm_register_func(s, "WATCH", host_watch), 1);
    ASSERT_EQ(load_and_run("x = 5\nDIM arr(2)\nDEF f(k)\n  WATCH()\nENDDEF\nf(2)\nPRINT x, \" \", w$;\n"), 0);
    EXPECT_EQ(printed, "9 set\n");
    EXPECT_TRUE(reports.empty());

    lm_value_t v = integer(1);
    EXPECT_EQ(lm_debug_get(s, "NOPE", &v), 3);
    EXPECT_EQ(v.type, LM_TYPE_NIL);
    EXPECT_EQ(take_error(), LM_INVALID_ID_USAGE);
    EXPECT_EQ(lm_debug_get(s, "ARR", &v), 3) << "an array is no variable";
    EXPECT_EQ(take_error(), LM_INVALID_ID_USAGE);
    EXPECT_EQ(lm_debug_set(s, "F", integer(1)), 3) << "nor is a routine";
    EXPECT_EQ(take_error(), LM_INVALID_ID_USAGE);
    EXPECT_EQ(lm_debug_get(s, "X", nullptr), 0);
}

std::vector<std::vector<std::string>> traces;

int host_trace(lm_interpreter_t* s, void** l) {
    if (int e = lm_attempt_open_bracket(s, l)) return e;
    if (int e = lm_attempt_close_bracket(s, l)) return e;
    for (unsigned max : {6u, 3u, 2u}) {
        std::vector<char*> names(max, (char*)"stale");
        lm_debug_get_stack_trace(s, l, names.data(), max);
        std::vector<std::string> shown;
        for (char* n : names) shown.push_back(n ? n : "(null)");
        traces.push_back(shown);
    }
    return 0;
}

TEST_F(HostRoutines, StackTraceInsideNestedCalls) {
    traces.clear();
    ASSERT_EQ(lm_register_func(s, "TRACE", host_trace), 1);
    ASSERT_EQ(load_and_run("DEF inner(k)\n  TRACE()\nENDDEF\nDEF outer()\n  inner(1)\nENDDEF\nouter()\n"), 0);
    using V = std::vector<std::string>;
    ASSERT_EQ(traces.size(), 3u);
    EXPECT_EQ(traces[0], (V{"TRACE", "INNER", "OUTER", "(null)", "(null)", "(null)"}));
    EXPECT_EQ(traces[1], (V{"TRACE", "INNER", "OUTER"}));
    EXPECT_EQ(traces[2], (V{"TRACE", "..."}));

    char* after[2] = {(char*)"stale", (char*)"stale"};
    EXPECT_EQ(lm_debug_get_stack_trace(s, &nowhere, after, 2), 0);
    EXPECT_EQ(after[0], nullptr);
    EXPECT_EQ(after[1], nullptr);
}

}  // namespace
