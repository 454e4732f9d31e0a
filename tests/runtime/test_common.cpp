// The common verb layer seen from scripts: which handler a verb reaches for
// which first argument, how the tables replace and remove entries, when a
// two-form verb tries its second form, and what a verb answers when its
// handler declines or pushes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib_common.h"
#include "script_fixture.h"

using namespace host_fixture;

namespace {

// Shared by the handlers below, which append to it, and the tests, which compare it. It outlives a
// run, so it must be cleared before each comparison.
std::string log_text;

// The expected value for report_codes() when exactly one error was reported.
std::vector<ReportCode> only(lm_error_e code, int abort_code) { return {ReportCode{code, abort_code}}; }

// Handlers log types in decimal, so this one appears as 20545 in the expected logs, and REF_TYPE
// as 1347571522.
constexpr unsigned int STK_A = 0x5041;  // 'PA'
constexpr unsigned int STK_B = 0x5042;  // 'PB'
constexpr long REF_TYPE = 0x50524F42;   // 'PROB'

// stk(n): a stacked value of type 'PA' + n; ref(): a referenced PROB value.
int native_stk(lm_interpreter_t* s, void** l) {
    // Takes one integer in brackets and passes on the first non-zero code. stk(2) gives 'PC', a
    // type that no test installs a handler for.
    int n = 0;
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &n)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    lm_value_t out{};
    lmp_new_stk(s, &out, STK_A + (unsigned)n, LMPStackedData{});
    return lm_push_value(s, l, out);
}

// Frees the int that native_ref allocates, so the delete must match that type.
void probe_destroy(lm_interpreter_t*, void* data) { delete (int*)data; }

int native_ref(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    lm_value_t out{};
    // The new value gets probe_destroy to free its int and common_fmt to print it.
    if (!lmp_new_ref(s, &out, REF_TYPE, new int(0), probe_destroy, nullptr, nullptr, nullptr, common_fmt))
        return LM_FUNC_ERR;
    return lm_push_value(s, l, out);
}

// Handlers log their tag and what they saw, then pop the rest of the
// arguments and push the sum of the integers among them, so a test sees
// which handler took the call and which arguments it got.
int pop_and_sum(lm_interpreter_t* s, void** l, int* sum) {
    *sum = 0;
    // Works for calls with and without brackets, since it stops when no argument is left rather
    // than at a closing one.
    while (lm_has_arg(s, l)) {
        lm_value_t arg{};
        if (int r = lm_pop_value(s, l, &arg)) return r;
        // Anything but an integer counts as 0, so the sum shows which numbers arrived.
        if (arg.type == LM_TYPE_INTEGER) *sum += arg.value.integer;
        // A popped referenced value is released here, as nothing keeps it after the loop.
        if (lmp_is_ref(arg)) lm_unref_value(s, l, arg);
    }
    return LM_FUNC_OK;
}

// Each Tag makes a separate function, so one test can install several handlers and tell them apart
// in the log. A handler for COMMON_ANY_ARGUMENT gets no pointer, so its entry has no type in
// brackets: "stk5 " against "stk1(20545) ".
template <int Tag>
bool stk_handler(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    log_text += "stk" + std::to_string(Tag);
    if (info->pointer) log_text += "(" + std::to_string(info->pointer->type) + ")";
    log_text += " ";
    int sum = 0;
    *result = pop_and_sum(s, l, &sum);
    // The sum becomes the verb's value; a failed pop or push turns the answer into false.
    if (*result == LM_FUNC_OK) *result = lm_push_int(s, l, sum);
    return *result == LM_FUNC_OK;
}

// Does the same for referenced values, but uses the pointer without a null check, so it fits only
// entries installed for a referenced type.
template <int Tag>
bool ref_handler(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    log_text += "ref" + std::to_string(Tag) + "(" + std::to_string(lmp_get_ref_type(info->pointer)) + ") ";
    int sum = 0;
    *result = pop_and_sum(s, l, &sum);
    if (*result == LM_FUNC_OK) *result = lm_push_int(s, l, sum);
    return *result == LM_FUNC_OK;
}

// Answers false but marks the error as raised, so the verb should add no report of its own and try
// no other form.
bool failing_handler(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    log_text += "failing ";
    info->error_raised = true;
    *result = lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
    return false;
}

// Also answers false, but with an OK result and no error raised, which leaves it to the verb to
// report something.
bool declining_handler(int* result, lm_interpreter_t*, void**, CommonStackedInfo*) {
    log_text += "declining ";
    *result = LM_FUNC_OK;
    return false;
}

// Claims success after popping the arguments but pushes no value.
bool silent_handler(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo*) {
    int sum = 0;
    *result = pop_and_sum(s, l, &sum);
    return true;
}

class CommonVerbs : public CommonLibraryTest {
protected:
    void SetUp() override {
        // A failed ASSERT in the base SetUp only leaves that function; this wrapper also stops
        // here, before bas() is used.
        ASSERT_NO_FATAL_FAILURE(CommonLibraryTest::SetUp());
        lm_register_func(bas(), "stk", native_stk);
        lm_register_func(bas(), "ref", native_ref);
        lmp_register_ref_type_name(bas(), REF_TYPE, "PROBE");
        log_text.clear();
    }
};

TEST_F(CommonVerbs, EachVerbReachesTheHandlerOfItsVerbAndType) {
    common_add_stk_handler(COMMON_OPEN, STK_A, stk_handler<1>);
    common_add_stk_handler(COMMON_OPEN, STK_B, stk_handler<2>);
    common_add_stk_handler(COMMON_CLOSE, STK_A, stk_handler<3>);
    common_add_ref_handler(COMMON_OPEN, REF_TYPE, ref_handler<4>);
    // Stands in for FIND on every first argument without a handler of its own, whether an object
    // or a plain number.
    common_add_stk_handler(COMMON_FIND, COMMON_ANY_ARGUMENT, stk_handler<5>);
    common_add_stk_handler(COMMON_PEEK, COMMON_ANY_ARGUMENT, stk_handler<6>);
    struct Case {
        const char* script;
        const char* log;
        // A handler matched by type sums only what follows the object, so 2 and 3 give 5. One for
        // any argument still finds the first argument in place, so FIND(1, 2, 3) gives 6. PEEK
        // runs both as a statement without brackets and as a function, hence two log entries.
        const char* output;
    } cases[] = {
        {"PRINT OPEN(stk(0), 2, 3);", "stk1(20545) ", "5\n"},
        {"PRINT OPEN(stk(1));", "stk2(20546) ", "0\n"},
        {"PRINT CLOSE(stk(0), 7);", "stk3(20545) ", "7\n"},
        {"PRINT OPEN(ref(), 1);", "ref4(1347571522) ", "1\n"},
        {"PRINT FIND(stk(0), 1);", "stk5 ", "1\n"},  // no FIND handler for PA
        {"PRINT FIND(1, 2, 3);", "stk5 ", "6\n"},
        {"PEEK 4, 5\nPRINT PEEK(4);", "stk6 stk6 ", "4\n"},
    };
    for (const Case& c : cases) {
        log_text.clear();
        printed.clear();
        reports.clear();
        run_afresh(c.script);
        EXPECT_EQ(log_text, c.log) << c.script;
        EXPECT_EQ(printed, c.output) << c.script;
    }
}

TEST_F(CommonVerbs, VerbsWithoutAHandlerOrObjectFail) {
    // With only 'PA' installed, a number given to OPEN is an unexpected type, while an object of
    // another type finds no routine. SOLVE and PEEK have no handler at all and report the missing
    // routine even for a number.
    common_add_stk_handler(COMMON_OPEN, STK_A, stk_handler<1>);
    struct Case {
        const char* script;
        ReportCode report;
    } cases[] = {
        {"OPEN(1)", {LM_UNEXPECTED_TYPE, LM_FUNC_ERR}},
        {"OPEN(stk(1))", {LM_ROUTINE_EXPECTED, LM_FUNC_ERR}},
        {"CLOSE(ref())", {LM_ROUTINE_EXPECTED, LM_FUNC_ERR}},
        {"SOLVE(1)", {LM_ROUTINE_EXPECTED, LM_FUNC_ERR}},
        {"PEEK 100", {LM_ROUTINE_EXPECTED, LM_FUNC_ERR}},
    };
    for (const Case& c : cases) {
        reports.clear();
        run_afresh(c.script);
        EXPECT_EQ(report_codes(), only(c.report.code, c.report.abort_code)) << c.script;
    }
}

TEST_F(CommonVerbs, InstallingAStackedHandlerTwiceSaysSoAndKeepsTheSecond) {
    // The expected text holds one line, for the stacked handler: replacing the referenced one is
    // silent, though there too the second handler wins.
    testing::internal::CaptureStderr();
    common_add_stk_handler(COMMON_OPEN, STK_A, stk_handler<1>);
    common_add_stk_handler(COMMON_OPEN, STK_A, stk_handler<2>);
    common_add_ref_handler(COMMON_OPEN, REF_TYPE, ref_handler<3>);
    common_add_ref_handler(COMMON_OPEN, REF_TYPE, ref_handler<4>);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Overrided handler with type: 20545.\n");
    run_afresh("OPEN(stk(0))\nOPEN(ref())");
    EXPECT_EQ(log_text, "stk2(20545) ref4(1347571522) ");
}

TEST_F(CommonVerbs, RemovingIgnoresTheHandlerArgument) {
    common_add_stk_handler(COMMON_OPEN, STK_A, stk_handler<1>);
    common_add_stk_handler(COMMON_CLOSE, STK_A, stk_handler<2>);
    common_add_ref_handler(COMMON_OPEN, REF_TYPE, ref_handler<3>);
    // Tag 9 was never installed, yet the entry goes: verb and type alone select it. The CLOSE
    // handler for the same type must survive.
    common_remove_stk_handler(COMMON_OPEN, STK_A, stk_handler<9>);
    common_remove_ref_handler(COMMON_OPEN, REF_TYPE, ref_handler<9>);
    common_remove_stk_handler(COMMON_OPEN, STK_B, stk_handler<1>);  // absent: nothing
    // CLOSE runs first, so its log entry is made before OPEN fails.
    run_afresh("CLOSE(stk(0))\nOPEN(stk(0))");
    EXPECT_EQ(log_text, "stk2(20545) ");
    EXPECT_EQ(report_codes(), only(LM_ROUTINE_EXPECTED, LM_FUNC_ERR));
    reports.clear();
    run_afresh("OPEN(ref())");
    EXPECT_EQ(report_codes(), only(LM_ROUTINE_EXPECTED, LM_FUNC_ERR));
}

TEST_F(CommonVerbs, ClosedTablesTakeNothing) {
    // Closes the tables ahead of the fixture. Adding, removing and calling a verb must then do no
    // harm, and the verb reports a missing routine.
    common_close();
    common_add_stk_handler(COMMON_OPEN, STK_A, stk_handler<1>);
    common_add_ref_handler(COMMON_OPEN, REF_TYPE, ref_handler<2>);
    common_remove_stk_handler(COMMON_OPEN, STK_A, nullptr);
    run_afresh("OPEN(stk(0))");
    EXPECT_EQ(log_text, "");
    EXPECT_EQ(report_codes(), only(LM_ROUTINE_EXPECTED, LM_FUNC_ERR));
    // Opened again because the fixture's own close_libraries calls common_close too.
    common_open();
}

// The second form runs only when the first found nothing to take the call;
// a handler that ran and failed, or declined, has the last word.
TEST_F(CommonVerbs, SecondFormRunsOnlyWhenTheFirstFoundNoHandler) {
    // POKE and CAST each have handlers by type and one for any argument. If a second form wrongly
    // ran after a failure, stk7 or stk8 would appear in the log behind "failing ".
    common_add_stk_handler(COMMON_POKE, STK_A, failing_handler);
    common_add_stk_handler(COMMON_POKE, STK_B, declining_handler);
    common_add_stk_handler(COMMON_POKE, COMMON_ANY_ARGUMENT, stk_handler<7>);
    common_add_stk_handler(COMMON_CAST, STK_A, failing_handler);
    common_add_stk_handler(COMMON_CAST, COMMON_ANY_ARGUMENT, stk_handler<8>);
    struct Case {
        // For 'PB' the handler declines without an error, so the verb reports an unexpected type.
        // The calls that reach stk7 or stk8 offer the first form no object with a handler, and
        // must report nothing.
        const char* script;
        const char* log;
        std::vector<ReportCode> reports;
    } cases[] = {
        {"POKE(stk(0), 1)", "failing ", {{LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR}}},
        {"POKE(stk(1), 1)", "declining ", {{LM_UNEXPECTED_TYPE, LM_FUNC_ERR}}},
        {"CAST(stk(0), 1)", "failing ", {{LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR}}},
        {"POKE(stk(2))", "stk7 ", {}},     // no handler for 'PC'
        {"POKE 1, 2", "stk7 ", {}},        // no bracket
        {"POKE(1), 2", "stk7 ", {}},       // no object
        {"x = CAST(1, 2)", "stk8 ", {}},
    };
    for (const Case& c : cases) {
        log_text.clear();
        reports.clear();
        run_afresh(c.script);
        EXPECT_EQ(log_text, c.log) << c.script;
        EXPECT_EQ(report_codes(), c.reports) << c.script;
    }
}

TEST_F(CommonVerbs, AnyArgumentHandlerThatDeclinesIsACommonError) {
    // No form is left after this one, so the decline becomes COMMON_ERROR_COMMON, counted from
    // LM_EXTENDED_ABORT_BASE, and not the unexpected type that a declining handler for a type
    // leads to.
    common_add_stk_handler(COMMON_FIND, COMMON_ANY_ARGUMENT, declining_handler);
    run_afresh("x = FIND(1)");
    EXPECT_EQ(report_codes(), only(LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_COMMON));
}

// A handler that succeeds without pushing leaves the verb's value NIL, not
// the last value the interpreter computed.
TEST_F(CommonVerbs, HandlerThatPushesNothingGivesNil) {
    common_add_stk_handler(COMMON_READ_U8, STK_A, silent_handler);
    common_add_ref_handler(COMMON_READ_U8, REF_TYPE, ref_handler<1>);
    // The first PRINT leaves 42 as a recent value that must not turn up in x. The last two calls
    // compute 7 and 3 while their arguments are popped, and these must not leak into the result
    // either.
    run_afresh("v = stk(0)\nr = ref()\nPRINT READ_U8(r, 42);\nx = READ_U8(v)\nPRINT x;\nPRINT READ_U8(v);\nDEF f()\nRETURN 7\nENDDEF\nPRINT READ_U8(v, f());\nPRINT READ_U8(v, LEN(\"abc\"));");
    EXPECT_EQ(printed, "42\nNIL\nNIL\nNIL\nNIL\n");
}

TEST(CommonErrorsAndFormat, UseLibCommonRegistersTheTextsForTheFirstInterpreterOnly) {
    lmp_init();
    LMPInterpreter* p = nullptr;
    ASSERT_EQ(lmp_open(&p), 0);
    // The flag is false here, so no text may be registered yet; the same call with true then adds
    // them.
    use_lib_common(p, false);
    EXPECT_EQ(lmp_get_error_message(COMMON_ERROR_INVALID_DATA), nullptr);
    use_lib_common(p, true);
    EXPECT_STREQ(lmp_get_error_message(COMMON_ERROR_COMMON), "Common error");
    EXPECT_STREQ(lmp_get_error_message(COMMON_ERROR_INVALID_DATA), "Invalid data");
    EXPECT_STREQ(lmp_get_error_message(COMMON_ERROR_TASK_PROCESSED), "Task already procecced");
    EXPECT_STREQ(lmp_get_error_message(COMMON_ERROR_INVALID_COROUTINE_OPERATION), "Invalid coroutine operation");
    EXPECT_NE(lmp_get_error_message(COMMON_ERROR_UNEXPECTED), nullptr);
    // COMMON_ERROR_UNEXPECTED is the last code with a text, so the next one gives null.
    EXPECT_EQ(lmp_get_error_message(COMMON_ERROR_UNEXPECTED + 1), nullptr);
    EXPECT_EQ(lmp_close(&p), 0);
    // Texts are looked up without an interpreter, so they are cleared by a call of their own,
    // apart from lmp_close.
    lmp_clear_error_message();
    lmp_dispose();
}

TEST(CommonErrorsAndFormat, FormatNamesTheTypeAndAddressAndAnswersTheFullLength) {
    lmp_init();
    LMPInterpreter* p = nullptr;
    ASSERT_EQ(lmp_open(&p), 0);
    lm_interpreter_t* s = lmp_get_interpreter(p);
    // A bare record on the stack will do, as the expected text depends on nothing but its type and
    // address.
    LMPReferenced record{};
    record.type = REF_TYPE;
    char expected[64];
    // No name is registered for the type yet, so the general "REF" is expected. The address is
    // printed with the same %p, whose form depends on the platform.
    snprintf(expected, sizeof expected, "REF: %p", (void*)&record);
    char buffer[64];
    EXPECT_EQ(common_fmt(s, &record, buffer, sizeof buffer), (int)strlen(expected));
    EXPECT_STREQ(buffer, expected);
    lmp_register_ref_type_name(s, REF_TYPE, "PROBE");
    snprintf(expected, sizeof expected, "PROBE: %p", (void*)&record);
    char small[8];
    // Eight bytes hold the seven characters of "PROBE: " and the terminator. The answer is still
    // the untruncated length, as with snprintf, so a caller can tell how much room is needed.
    EXPECT_EQ(common_fmt(s, &record, small, sizeof small), (int)strlen(expected));
    EXPECT_STREQ(small, "PROBE: ");
    EXPECT_EQ(lmp_close(&p), 0);
    lmp_dispose();
}

}  // namespace
