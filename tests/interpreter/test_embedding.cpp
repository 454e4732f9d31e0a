// The core as a host drives it: process start and end, host functions and
// modules, errors through the handler, the limits of loading, the number and
// UTF-8 readers, reset, and suspension. Program texts are handed over in
// blocks of exactly their own size, so a reader that walks past the NUL is an
// AddressSanitizer failure; every instance test ends with the core holding the
// bytes it held before lm_open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"

using namespace host_fixture;

namespace {

// Host functions, each following the protocol: open, pop, close, push at
// most once, return the first failing step's code.
int host_add(lm_interpreter_t* s, void** l) {
    // Status stays non-zero on failure, so a failing step passes its code straight up and the
    // steps after it are skipped. That keeps a and b from being used half filled.
    int a = 0, b = 0;
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &a)) return r;
    if (int r = lm_pop_int(s, l, &b)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    return lm_push_int(s, l, a + b);
}

// Arguments pop in the order the script writes them, so SUB(5, 3) gets a = 5 and b = 3 and pushes
// 2. Since subtraction depends on that order, it shows up a swap that host_add would hide, and its
// result differs from the sum when a test must tell which of the two functions ran.
int host_sub(lm_interpreter_t* s, void** l) {
    int a = 0, b = 0;
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &a)) return r;
    if (int r = lm_pop_int(s, l, &b)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    return lm_push_int(s, l, a - b);
}

// A bracket-less command standing in for the built-in PRINT.
int host_print(lm_interpreter_t* s, void** l) {
    // The func_begin and func_end pair replaces the bracket calls, so a script writes the
    // arguments straight after the name. The loop takes arguments until none is left and gives
    // each its own line, and the "host:" prefix tells this output from that of the built-in.
    if (int r = lm_attempt_func_begin(s, l)) return r;
    while (lm_has_arg(s, l)) {
        char* text = nullptr;
        if (int r = lm_pop_string(s, l, &text)) return r;
        printed += std::string("host:") + (text ? text : "") + "\n";
    }
    return lm_attempt_func_end(s, l);
}

// Consumes the empty brackets, then returns the abort code in place of success and pushes nothing.
// That code comes back as the result of lm_run, while the handler sees LM_EXTENDED_ABORT with the
// same code in abort_code.
int host_abort(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    return LM_EXTENDED_ABORT_BASE;
}

// Pushes no value, so scripts call it as a statement. The suspension is asked for after the
// closing bracket is consumed, which leaves the call complete when the run stops.
int host_pause(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    return lm_schedule_suspend(s, 0);
}

class Embedding : public HostTest {};

// Outside the fixture's suite, so no instance and no lm_init is active here
// whether the tests run in one process or one process each.
TEST(ProcessLifecycle, InitAndDisposePairUp) {
    // The baseline is taken before the refused lm_dispose, so the comparison at the end covers the
    // refused calls as well as the successful pair.
    int64_t before = lmm_allocated_bytes();
    EXPECT_EQ(lm_dispose(), 3) << "nothing to dispose";
    EXPECT_EQ(lm_init(), 0);
    EXPECT_EQ(lm_init(), 3);
    EXPECT_EQ(lm_dispose(), 0);
    EXPECT_EQ(lm_dispose(), 3);
    EXPECT_EQ(lmm_allocated_bytes(), before);
}

// The fixture has already called lm_init, so this call is the second one. The program that follows
// shows the active state still works: TRUE and FALSE print as 1 and 0 with nothing between them,
// giving "10".
TEST_F(Embedding, SecondInitIsRefusedAndChangesNothing) {
    EXPECT_EQ(lm_init(), 3);
    EXPECT_EQ(load_and_run("PRINT TRUE, FALSE;\n"), 0);
    EXPECT_EQ(printed, "10\n");
    EXPECT_TRUE(reports.empty());
}

// Both forms of null are tried: a null pointer, and a valid pointer to an interpreter variable
// that is null. The closing take_error matters because an error left recorded here would make a
// later load fail.
TEST_F(Embedding, NullArgumentsAreRefusedWithoutRecording) {
    lm_interpreter_t* none = nullptr;
    EXPECT_EQ(lm_open(nullptr), 3);
    EXPECT_EQ(lm_close(nullptr), 3);
    EXPECT_EQ(lm_close(&none), 3);
    EXPECT_EQ(lm_reset(&none, true), 3);
    EXPECT_EQ(lm_run(nullptr, false), 3);
    EXPECT_EQ(lm_load_string(s, nullptr, true), 3);
    EXPECT_EQ(lm_load_string(nullptr, "PRINT 1;", true), 3);
    EXPECT_EQ(lm_set_printer(nullptr, capture_print), 3);
    // Registration and removal return the number of entries they changed, so a refusal reads as 0
    // here, where the status-returning calls around it give 3.
    EXPECT_EQ(lm_register_func(s, nullptr, host_add), 0);
    EXPECT_EQ(lm_register_func(s, "ADD", nullptr), 0);
    EXPECT_EQ(lm_remove_func(s, nullptr), 0);
    EXPECT_EQ(lm_begin_module(s, nullptr), 3);
    EXPECT_EQ(lm_end_module(nullptr), 3);
    EXPECT_EQ(lm_schedule_suspend(nullptr, 5), 3);
    EXPECT_EQ(take_error(), LM_SUCCESS);
}

// The nested call is evaluated first: add(1, 1) gives 2, then Add(40, 2) gives 42. The statement x
// = ADD(-5, 2) covers a negative argument and a call outside PRINT.
TEST_F(Embedding, HostFunctionIsCalledByAnyCaseOfItsName) {
    EXPECT_EQ(lm_register_func(s, "add", host_add), 1);
    EXPECT_EQ(load_and_run("PRINT ADD(1, 2), \" \", Add(40, add(1, 1));\nx = ADD(-5, 2)\nPRINT x;\n"), 0);
    EXPECT_EQ(printed, "3 42\n-3\n");
    EXPECT_TRUE(reports.empty());
}

TEST_F(Embedding, DuplicateRegistrationRecordsErrorOneAndKeepsTheFirst) {
    ASSERT_EQ(lm_register_func(s, "ADD", host_add), 1);
    EXPECT_EQ(lm_register_func(s, "add", host_sub), 0);
    // Starts as true so that the check below proves take_error wrote false, and did not just leave
    // the variable as it was.
    bool has_file = true;
    EXPECT_EQ(take_error(&has_file), LM_FUNC_ALREADY_EXISTS);
    EXPECT_FALSE(has_file);
    EXPECT_EQ(take_error(), LM_SUCCESS) << "reading the error clears it";
    // The load can succeed because the recorded error was read above. The sum 8 shows host_add is
    // still bound to the name; host_sub would have printed 2.
    EXPECT_EQ(load_and_run("PRINT ADD(5, 3);\n"), 0);
    EXPECT_EQ(printed, "8\n");
}

// An error left pending by registration makes the next load fail at its
// first token and report that error.
TEST_F(Embedding, PendingRegistrationErrorFailsTheNextLoad) {
    ASSERT_EQ(lm_register_func(s, "ADD", host_add), 1);
    EXPECT_EQ(lm_register_func(s, "ADD", host_add), 0);
    EXPECT_EQ(load("PRINT ADD(5, 3);\n"), 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_FUNC_ALREADY_EXISTS);
    EXPECT_EQ(printed, "");
}

TEST_F(Embedding, HostPrintIsUsedOnlyOnceTheBuiltInIsRemoved) {
    EXPECT_EQ(lm_register_func(s, "PRINT", host_print), 1);
    EXPECT_EQ(load_and_run("PRINT \"x\";\n"), 0);
    EXPECT_EQ(printed, "x\n") << "the built-in is found first";

    // Removing the built-in uncovers the host PRINT registered earlier, with no new registration
    // needed. The name matches in lower case too. A second removal finds nothing, returns 0 and
    // records LM_FUNC_NOT_EXISTS.
    EXPECT_EQ(lm_remove_reserved_func(s, "print"), 1);
    fresh();
    EXPECT_EQ(load_and_run("PRINT \"x\"\n"), 0);
    EXPECT_EQ(printed, "host:x\n");
    EXPECT_TRUE(reports.empty());

    EXPECT_EQ(lm_remove_reserved_func(s, "PRINT"), 0);
    EXPECT_EQ(take_error(), LM_FUNC_NOT_EXISTS);
}

// Registers two modules, each open only between its begin and end calls. The mixed case of "Geo"
// is deliberate: GEO.SUB resolves by full name, but an import of it does not. A failed ASSERT
// leaves just this helper, and the calling test carries on.
void register_modules(lm_interpreter_t* s) {
    ASSERT_EQ(lm_begin_module(s, "MATH"), 0);
    EXPECT_EQ(lm_register_func(s, "add", host_add), 2) << "MATH.ADD and the module entry of ADD";
    ASSERT_EQ(lm_end_module(s), 0);
    ASSERT_EQ(lm_begin_module(s, "Geo"), 0);
    EXPECT_EQ(lm_register_func(s, "sub", host_sub), 2);
    ASSERT_EQ(lm_end_module(s), 0);
}

TEST_F(Embedding, ModuleFunctionsByFullNameOrAfterImport) {
    // The output is null for failing cases because it is compared only when works is true.
    struct Case {
        const char* text;
        bool works;
        const char* output;
    };
    const Case cases[] = {
        {"PRINT MATH.ADD(1, 2);\n", true, "3\n"},
        {"IMPORT \"@MATH\"\nPRINT ADD(1, 2);\n", true, "3\n"},
        {"IMPORT \"@math\"\nPRINT ADD(1, 2);\n", true, "3\n"},
        {"PRINT GEO.SUB(5, 3);\n", true, "2\n"},
        {"PRINT ADD(1, 2);\n", false, nullptr},
        // The program's module names are upper-cased; the record keeps "Geo".
        {"IMPORT \"@Geo\"\nPRINT SUB(5, 3);\n", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A hard reset is needed between cases. It drops the host functions, so register_modules
        // can add them again without meeting duplicates, and it drops earlier imports, which would
        // otherwise let the plain ADD(1, 2) case succeed.
        ASSERT_EQ(lm_reset(&s, true), 0);
        printed.clear();
        reports.clear();
        register_modules(s);
        int result = load_and_run(c.text);
        if (c.works) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(printed, c.output);
            EXPECT_TRUE(reports.empty());
        } else {
            EXPECT_NE(result, 0);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_NE(reports[0].code, LM_SUCCESS);
        }
        // Clears what a failing case recorded, since a pending error would disturb the module and
        // registration calls of the next case.
        take_error();
    }
}

// Walks through the bracket states in order: an end with nothing open, a begin inside an open
// module, and a second end after the module was closed. Each of these records LM_INVALID_MODULE.
TEST_F(Embedding, ModuleBracketsMustPairUp) {
    EXPECT_EQ(lm_end_module(s), 3);
    EXPECT_EQ(take_error(), LM_INVALID_MODULE);

    ASSERT_EQ(lm_begin_module(s, "A"), 0);
    EXPECT_EQ(lm_begin_module(s, "B"), 3);
    // A return of 0 does not prove that a module was opened. With an error pending the call does
    // nothing, so a host has to read the error before it relies on the result.
    EXPECT_EQ(lm_begin_module(s, "C"), 0) << "an error is pending: nothing happens";
    EXPECT_EQ(take_error(), LM_INVALID_MODULE);
    EXPECT_EQ(take_error(), LM_SUCCESS);

    // The count of 2 shows that a module is open, as a registration outside one returns 1. The
    // error had to be read first.
    EXPECT_EQ(lm_register_func(s, "add", host_add), 2);
    EXPECT_EQ(lm_end_module(s), 0) << "module A is still the open one";
    EXPECT_EQ(lm_end_module(s), 3);
    EXPECT_EQ(take_error(), LM_INVALID_MODULE);
    EXPECT_EQ(load_and_run("PRINT A.ADD(2, 2);\n"), 0);
    EXPECT_EQ(printed, "4\n");
}

TEST_F(Embedding, EmptyProgramIsReportedOnce) {
    EXPECT_EQ(lm_run(s, false), 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_EMPTY_PROGRAM);
    EXPECT_EQ(reports[0].message, "Empty program");
    EXPECT_FALSE(reports[0].has_file);
    EXPECT_EQ(reports[0].row, 0);
    EXPECT_EQ(reports[0].col, 0);
    // Reporting through the handler does not consume the error. It stays recorded until the host
    // reads it, and the read after that finds LM_SUCCESS.
    EXPECT_EQ(take_error(), LM_EMPTY_PROGRAM);
    EXPECT_EQ(take_error(), LM_SUCCESS);
}

TEST_F(Embedding, ExtendedAbortStopsTheRunWithCode66) {
    ASSERT_EQ(lm_register_func(s, "ABORT", host_abort), 1);
    // The run returns the host's own code, 201, and not the 66 of LM_EXTENDED_ABORT; that one goes
    // to the handler. The statement after ABORT() does not run, so "after" is missing from the
    // output.
    EXPECT_EQ(load_and_run("PRINT \"before\";\nABORT()\nPRINT \"after\";\n"), 201);
    EXPECT_EQ(printed, "before\n");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_EXTENDED_ABORT);
    EXPECT_EQ(reports[0].message, "Extended abort");
    EXPECT_EQ(reports[0].abort_code, 201);
}

// The tables hold plain integers that are cast to the enums, so values outside them can be passed.
// Unknown error codes, negative ones included, give "Unknown error", and unknown types give an
// empty string, not null.
TEST(ErrorTexts, DescriptionsAndTypeNames) {
    const struct {
        int code;
        const char* text;
    } descs[] = {{0, "No error"},         {1, "Function already exists"}, {11, "Out of memory"},
                 {66, "Extended abort"},  {67, "Unknown error"},          {-1, "Unknown error"},
                 {1000, "Unknown error"}};
    for (const auto& d : descs) EXPECT_STREQ(lm_get_error_desc((lm_error_e)d.code), d.text) << d.code;

    const struct {
        int type;
        const char* text;
    } types[] = {{0, "NIL"},          {2, "INTEGER"},  {6, "NUMBER"},  {8, "STRING"},
                 {1280, "COLLECTION"}, {2560, "ITERATOR"}, {8192, "ROUTINE"}, {3, ""},
                 {16384, ""}};
    for (const auto& t : types) EXPECT_STREQ(lm_get_type_string((lm_data_e)t.type), t.text) << t.type;
}

// n must not be negative: the cast to size_t would turn it into a huge size for reserve. With n =
// 0 the result is empty.
std::string repeat(const std::string& chunk, int n) {
    std::string out;
    out.reserve(chunk.size() * (size_t)n);
    for (int i = 0; i < n; ++i) out += chunk;
    return out;
}

TEST_F(Embedding, LoadingLimits) {
    struct Case {
        const char* what;
        std::string text;
        int result;
        lm_error_e error;
        bool error_has_file;
    };
    // The limit on names lies between these two lengths and counts bytes, not characters: 512
    // two-byte characters make 1024 bytes and are refused just like 1024 letters.
    const std::string name1023(1023, 'N'), name1024(1024, 'N');
    // With 65534 breaks the PRINT stands on row 65535, the last row accepted. One more break is
    // refused even though no text follows it.
    const Case cases[] = {
        {"65535 lines, the last without a line break", repeat("\n", 65534) + "PRINT 1;", 0, LM_SUCCESS, false},
        {"65535 line breaks", repeat("\n", 65535), 3, LM_PROGRAM_TOO_LONG, false},
        {"65536 line breaks", repeat("\n", 65536), 3, LM_PROGRAM_TOO_LONG, false},
        {"1023-byte name", name1023 + " = 1\nPRINT " + name1023 + ";", 0, LM_SUCCESS, false},
        {"1024-byte name", name1024 + " = 1\n", 3, LM_SYMBOL_TOO_LONG, false},
        {"1024-byte name of multi-byte characters", repeat("\xC3\xA9", 512) + " = 1\n", 3, LM_SYMBOL_TOO_LONG,
         false},
        {"name starting with a two-byte character", "\xC3\xA9t\xC3\xA9 = 3\nPRINT \xC3\xA9t\xC3\xA9;", 0,
         LM_SUCCESS, false},
        {"lone 0x80 in code", "a = 1\n\x80 = 2\n", 3, LM_INVALID_CHAR, false},
        {"truncated sequence at the end", "a = 1\n\xE2\x82", 3, LM_INVALID_CHAR, false},
        {"truncated four-byte sequence at the end", "a = 1\n\xF0\x9F\x98", 3, LM_INVALID_CHAR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        EXPECT_EQ(load(c.text), c.result);
        bool has_file = true;
        EXPECT_EQ(take_error(&has_file), c.error);
        EXPECT_EQ(has_file, c.error_has_file);
        // An accepted text is also run, to show that it was loaded whole. Each accepted case
        // contains a PRINT, so empty output would mean lost statements.
        if (c.result == 0) {
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(lm_run(s, false), 0);
            EXPECT_FALSE(printed.empty());
        } else {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].code, c.error);
        }
    }
}

TEST_F(Embedding, LoadingLimitRowsAreReported) {
    EXPECT_EQ(load(repeat("\n", 65536)), 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Program too long");
    // The error is placed on the last accepted row, 65535, and not on the row that the surplus
    // break would have opened.
    EXPECT_EQ(reports[0].row, 65535);
    EXPECT_EQ(reports[0].col, 1);

    fresh();
    EXPECT_EQ(load("a = 1\nb = 2 \x80\n"), 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_INVALID_CHAR);
    EXPECT_EQ(reports[0].row, 2);
}

// The statement "5" on the second source line fails at run time; its row
// shows how the line ends before it were counted.
TEST_F(Embedding, LineEndPairsCountOnce) {
    // The second byte of a pair is an ordinary character of the new row.
    const struct {
        // For "\r\n" the row advances at "\r" and "\n" takes column 1, so the 5 lands on row 2,
        // column 2. For "\n\r\n" the last byte is a new line end after the pair "\n\r", which
        // gives row 3, column 1. Two equal bytes form no pair and count as two rows.
        const char* ends;
        int row, col;
    } cases[] = {{"\n", 2, 1},     {"\r\n", 2, 2},     {"\n\r", 2, 2}, {"\r", 2, 1},
                 {"\n\r\n", 3, 1}, {"\r\n\r\n", 3, 2}, {"\n\n", 3, 1}, {"\r\r", 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.ends)));
        fresh();
        EXPECT_NE(load_and_run(std::string("PRINT 1;") + c.ends + "5\n"), 0);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].code, LM_INVALID_EXPRESSION);
        EXPECT_EQ(reports[0].row, c.row);
        EXPECT_EQ(reports[0].col, c.col);
    }
}

TEST(NumberReaders, StrToLong) {
    // Base 0 lets the prefix choose: "010" is octal 8 and "0xFF" is 255. "08" stops after one byte
    // because 8 is no octal digit. 4294967295 is the largest value accepted; one more, or a minus
    // sign, gives 0 with end at the start of the text.
    const struct {
        const char* text;
        int64_t value;
        int end;  // bytes consumed; 0 with a non-empty text means "refused"
    } cases[] = {
        {"10", 10, 2},          {"010", 8, 3},         {"0xFF", 255, 4},        {"0X10", 16, 4},
        {"4294967295", 4294967295LL, 10},              {"4294967296", 0, 0},    {"-1", 0, 0},
        {"99999999999999999999", 0, 0},                {"08", 0, 1},            {"12ab", 0, 2},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExactText text(c.text);
        char* end = nullptr;
        EXPECT_EQ(lm_str_to_long(text.data, &end, 0), c.value);
        EXPECT_EQ(end - text.data, c.end);
    }
}

TEST(NumberReaders, StrToDouble) {
    const struct {
        const char* text;
        double value;
        int end;  // bytes consumed; -1: end left alone
    } cases[] = {
        {"1.5E-3", 1.5e-3, 6}, {"1E", 1.0, 2},     {"1E+3", 1000.0, 4}, {"-2.5", -2.5, 4},
        {"  .5", 0.5, 4},      {"7x", 7.0, 1},     {"abc", 0.0, -1},    {".", 0.0, -1},
        {"1e400", INFINITY, 5}, {"1e2000", INFINITY, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExactText text(c.text);
        // end first points at this local, so a reader that leaves end alone can be told from one
        // that sets it to the start of the text. "abc" and "." rely on this. "1E" differs from
        // strtod in that the bare exponent letter is consumed as well.
        char sentinel = 0;
        char* end = &sentinel;
        EXPECT_DOUBLE_EQ(lm_str_to_double(text.data, &end), c.value);
        if (c.end < 0)
            EXPECT_EQ(end, &sentinel);
        else
            EXPECT_EQ(end - text.data, c.end);
    }
}

TEST(Utf8, Substrings) {
    // begin and count are in characters, the result in bytes: characters 1 to 3 of the first text
    // are one two-byte and two one-byte characters, so 4. A range past the end gives -1 and an
    // invalid byte inside it gives 0, but a broken sequence after the range does no harm. The
    // literal before "b" is split because "\x80b" would read b as a hex digit.
    const struct {
        const char* text;
        int begin, count;
        int result;
        const char* out;  // null: out left alone
    } cases[] = {
        {"h\xC3\xA9llo", 1, 3, 4, "\xC3\xA9ll"},
        {"h\xC3\xA9llo", 0, 5, 6, "h\xC3\xA9llo"},
        {"h\xC3\xA9llo", 4, 1, 1, "o"},
        {"h\xC3\xA9llo", 4, 2, -1, nullptr},
        {"h\xC3\xA9llo", 6, 1, -1, nullptr},
        {"h\xC3\xA9llo", -1, 1, -1, nullptr},
        {"h\xC3\xA9llo", 0, 0, -1, nullptr},
        {"\xF0\x9F\x98\x80x", 1, 1, 1, "x"},
        {"a\x80" "b", 0, 3, 0, nullptr},
        {"a\xE2\x82", 0, 1, 1, "a"},
    };
    int64_t before = lmm_allocated_bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " " + std::to_string(c.begin) + " " +
                     std::to_string(c.count));
        ExactText text(c.text);
        char* out = nullptr;
        EXPECT_EQ(lm_uu_substr(text.data, c.begin, c.count, &out), c.result);
        if (c.out) {
            ASSERT_NE(out, nullptr);
            EXPECT_STREQ(out, c.out);
            // The caller owns the returned text and must release it with lm_free. The byte count
            // after the loop would show a block left behind, also one from a refused call.
            lm_free(out);
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    EXPECT_EQ(lmm_allocated_bytes(), before);
}

// A sequence whose lead byte promises more bytes than the text holds is
// invalid and never read past its NUL (the block is exactly three bytes).
TEST(Utf8, TruncatedSequenceIsNeverReadPast) {
    for (const char* text : {"\xE2\x82", "\xF0\x9F", "x\xF0"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        ExactText exact(text);
        char* out = nullptr;
        int result = lm_uu_substr(exact.data, 0, 2, &out);
        // Either refusal code is accepted, as the range may be judged invalid or too long. What is
        // fixed is that no text is handed out.
        EXPECT_TRUE(result == 0 || result == -1) << result;
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(Embedding, ResetKeepsOrDropsHostFunctions) {
    ASSERT_EQ(lm_register_func(s, "ADD", host_add), 1);
    ASSERT_EQ(lm_begin_module(s, "MATH"), 0);
    ASSERT_EQ(lm_register_func(s, "sub", host_sub), 2);
    ASSERT_EQ(lm_end_module(s), 0);
    // ADD(1, 2) gives 3 and SUB(5, 3) gives 2, printed side by side as "32". SUB is called without
    // its module name, so the line depends on the import being in force.
    const std::string calls = "PRINT ADD(1, 2), SUB(5, 3);\n";
    EXPECT_EQ(load_and_run("IMPORT \"@MATH\"\n" + calls), 0);
    EXPECT_EQ(printed, "32\n");

    fresh();
    EXPECT_EQ(load_and_run(calls), 0) << "functions, modules and imports stay";
    EXPECT_EQ(printed, "32\n");
    EXPECT_TRUE(reports.empty());

    // With true, the reset also drops host functions, modules and imports. ADD and SUB can then be
    // assigned to, and a call to ADD must fail with one report.
    ASSERT_EQ(lm_reset(&s, true), 0);
    printed.clear();
    EXPECT_EQ(load_and_run("ADD = 5\nSUB = 6\nPRINT ADD, SUB;\n"), 0) << "the names are variables now";
    EXPECT_EQ(printed, "56\n");
    EXPECT_TRUE(reports.empty());

    ASSERT_EQ(lm_reset(&s, true), 0);
    printed.clear();
    EXPECT_NE(load_and_run("PRINT ADD(1, 2);\n"), 0);
    EXPECT_EQ(printed.find('3'), std::string::npos) << printed;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].code, LM_SUCCESS);
}

TEST_F(Embedding, ScheduledSuspendResumesAtTheNextStatement) {
    ASSERT_EQ(lm_register_func(s, "PAUSE", host_pause), 1);
    ASSERT_EQ(load("PRINT \"a\";\nPAUSE()\nPRINT \"b\";\nPAUSE() : PRINT \"c\";\n"), 0);
    // A result of 5 means suspended. The PAUSE statement is not run again: the second run begins
    // at PRINT "b", and the third begins after the colon, in the middle of a source line.
    EXPECT_EQ(lm_run(s, false), 5);
    EXPECT_EQ(printed, "a\n");
    printed.clear();
    EXPECT_EQ(lm_run(s, false), 5);
    EXPECT_EQ(printed, "b\n");
    EXPECT_EQ(handler_calls, 0) << "a suspended run reports nothing";
    printed.clear();
    EXPECT_EQ(lm_run(s, false), 0);
    EXPECT_EQ(printed, "c\n");
    EXPECT_TRUE(reports.empty());
}

// A routine has no way to be resumed halfway, and an extended abort from a
// host function inside it still reaches the host as one.
TEST_F(Embedding, RoutinesRefuseSuspensionAndPassAbortsOn) {
    ASSERT_EQ(lm_register_func(s, "PAUSE", host_pause), 1);
    ASSERT_EQ(lm_register_func(s, "STOP", host_abort), 1);
    ASSERT_EQ(load("DEF f()\n  PAUSE()\n  PRINT \"after\";\nENDDEF\nf()\nPRINT \"end\";\n"), 0);
    // The result is 5, as for a real suspension, so a host has to look at the report to tell them
    // apart. Row 2 is the PAUSE() line inside the routine, and neither PRINT is reached.
    EXPECT_EQ(lm_run(s, false), 5);
    EXPECT_EQ(printed, "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_CANNOT_SUSPEND_HERE);
    EXPECT_EQ(reports[0].message, "Cannot suspend in a routine");
    EXPECT_EQ(reports[0].row, 2);

    // A soft reset is enough, because STOP must stay registered for the second half.
    ASSERT_EQ(lm_reset(&s, false), 0);
    reports.clear();
    // g(3) calls g(2), g(1) and then g(0), where STOP() runs. The abort has to pass through all
    // these unfinished RETURN expressions with its code unchanged and be reported once.
    ASSERT_EQ(load("DEF g(n)\n  IF n = 0 THEN STOP()\n  RETURN g(n - 1)\nENDDEF\nPRINT g(3);\n"), 0);
    EXPECT_EQ(lm_run(s, false), LM_EXTENDED_ABORT_BASE);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_EXTENDED_ABORT);
    EXPECT_EQ(reports[0].abort_code, LM_EXTENDED_ABORT_BASE);
}

TEST_F(Embedding, ForksJoinOrCloseBackIntoTheirSource) {
    ASSERT_EQ(load_and_run("x = 1\n"), 0);
    lm_interpreter_t* none = nullptr;
    EXPECT_EQ(lm_join(&s), 3) << "not a fork";
    EXPECT_EQ(lm_get_forked_from(s, &none), 3);

    lm_interpreter_t *tracked = nullptr, *untracked = nullptr, *from = nullptr;
    ASSERT_EQ(lm_fork(&tracked, s, true), 0);
    ASSERT_EQ(lm_fork(&untracked, s, false), 0);
    EXPECT_EQ(lm_get_forked_from(tracked, &from), 0);
    EXPECT_EQ(from, s);
    // Join and close take the address of the host's pointer and set it to null, so the host is not
    // left with a pointer to a finished fork.
    EXPECT_EQ(lm_join(&untracked), 0);
    EXPECT_EQ(untracked, nullptr);
    EXPECT_EQ(lm_close(&tracked), 0) << "closing a fork joins it";
    EXPECT_EQ(tracked, nullptr);

    ASSERT_EQ(lm_reset(&s, false), 0);
    EXPECT_EQ(load_and_run("PRINT \"still usable\";\n"), 0);
    EXPECT_EQ(printed, "still usable\n");
}

// Cell counts and byte sizes are computed in 64 bits: sizes that wrap in 32
// bits fail cleanly instead of under-allocating.
TEST_F(Embedding, DimBeyondMemoryIsOutOfMemory) {
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, and the third dimension makes it 2^33.
    // 65536 * 32768 is 2^31, one more than a signed 32-bit count can hold.
    for (const char* text : {"DIM a(65536, 65536, 2)\n", "DIM a(65536, 65536)\n", "DIM a$(65536, 65536)\n",
                             "DIM a(65536, 32768)\n"}) {
        SCOPED_TRACE(text);
        fresh();
        EXPECT_EQ(load_and_run(text), 3);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].code, LM_OUT_OF_MEMORY);
        EXPECT_EQ(reports[0].message, "Out of memory");
    }
    fresh();
    EXPECT_EQ(load_and_run("DIM a(2)\na(1) = 7\nPRINT a(1);\n"), 0);
    EXPECT_EQ(printed, "7\n");
}

// Kept at namespace scope because the allocator hook is a plain function that receives just a
// size. The flag limits the refusal of blocks over 16 MiB to the run under test.
bool refuse_large_blocks = false;
void* large_refusing_alloc(size_t n) { return refuse_large_blocks && n > (16u << 20) ? nullptr : malloc(n); }

// A text doubled until the allocator refuses it ends the run with an error,
// and the interpreter goes on working.
TEST_F(Embedding, TextBeyondMemoryIsOutOfMemory) {
    // The interpreter was opened before this switch and lives on after the defaults return, so
    // blocks taken under one manager are released under the other. The pair installed here must
    // therefore work with blocks from both.
    lm_set_memory_manager(large_refusing_alloc, free);
    refuse_large_blocks = true;
    // The text starts at 8 bytes and would reach 16 MiB at the 21st doubling, so the refusal comes
    // well before the loop's 40 rounds are done and PRINT is not reached.
    int code = load_and_run("s = \"abcdefgh\"\nFOR i = 1 TO 40\n  s = s + s\nNEXT\nPRINT LEN(s);\n");
    refuse_large_blocks = false;
    lm_set_memory_manager(nullptr, nullptr);
    EXPECT_EQ(code, 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_OUT_OF_MEMORY);
    EXPECT_EQ(reports[0].message, "Out of memory");
    EXPECT_EQ(printed, "");
    fresh();
    EXPECT_EQ(load_and_run("PRINT \"ab\" + \"cd\";\n"), 0);
    EXPECT_EQ(printed, "abcd\n");
}

}  // namespace

// Class user data: set while a class body runs, copied into instances, and
// read back from a method the instance runs.
int tag_storage = 7;

// Has to be called while a class body runs, as in t = TAG(), since that is the class it marks. The
// address of tag_storage is handed over, so the variable must outlive the use of the class. The 0
// pushed merely gives the assignment a value.
int host_tag(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    if (int r = lm_set_class_userdata(s, l, &tag_storage)) return r;
    return lm_push_int(s, l, 0);
}

// Pushes -1 when no user data is found, which cannot be mistaken for the 7 in tag_storage.
int host_tagged(lm_interpreter_t* s, void** l) {
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    void* data = nullptr;
    if (int r = lm_get_class_userdata(s, l, &data)) return r;
    return lm_push_int(s, l, data ? *(int*)data : -1);
}

TEST_F(Embedding, ClassUserDataFollowsInstancesIntoTheirMethods) {
    lm_register_func(s, "TAG", host_tag);
    lm_register_func(s, "TAGGED", host_tagged);
    ASSERT_EQ(load_and_run("CLASS c\n  t = TAG()\n  DEF m()\n    RETURN TAGGED()\n  ENDDEF\nENDCLASS\n"
                           "o = NEW(c)\nPRINT o.m();\n"),
              0);
    EXPECT_EQ(printed, "7\n");
    fresh();
    // Starts non-null so that the check after the call shows the getter clears it on failure. With
    // a null cursor there is no class to work on, and both calls fail.
    void* data = &tag_storage;
    EXPECT_EQ(lm_get_class_userdata(s, nullptr, &data), LM_FUNC_ERR);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(lm_set_class_userdata(s, nullptr, &tag_storage), LM_FUNC_ERR);
    EXPECT_EQ(take_error(), LM_CLASS_EXPECTED);
}

TEST_F(Embedding, HostClassesRefuseBadBasesAndTakenNames) {
    // The text is loaded but not run, and that already takes the name: script names are
    // upper-cased, so "BASE" below collides with it.
    ASSERT_EQ(load("CLASS base\nENDCLASS\n"), 0);
    void* cursor = nullptr;
    lm_value_t not_a_class;
    memset(&not_a_class, 0, sizeof(not_a_class));
    not_a_class.type = LM_TYPE_INTEGER;
    lm_value_t* bases[] = {&not_a_class};
    lm_value_t made;
    EXPECT_EQ(lm_begin_class(s, &cursor, "HOST", bases, 1, &made), LM_FUNC_ERR);
    EXPECT_EQ(take_error(), LM_CLASS_EXPECTED);
    EXPECT_EQ(lm_begin_class(s, &cursor, "BASE", nullptr, 0, &made), LM_FUNC_ERR);
    EXPECT_EQ(take_error(), LM_DUPLICATE_CLASS);
    // A new name makes a class that scripts then see under it.
    ASSERT_EQ(lm_begin_class(s, &cursor, "HOST", nullptr, 0, &made), 0);
    EXPECT_EQ(made.type, LM_TYPE_CLASS);
    // HOST is still open here, so even an unused name is refused, with the same code as a taken
    // one. lm_end_class has to come before another class is begun.
    EXPECT_EQ(lm_begin_class(s, &cursor, "OTHER", nullptr, 0, &made), LM_FUNC_ERR);
    EXPECT_EQ(take_error(), LM_DUPLICATE_CLASS);
    EXPECT_EQ(lm_end_class(s, &cursor), 0);
    // The host class is found by a lower-case string in NEW and by its bare name after IS. The
    // test IS prints 1 and TYPE prints CLASS, with nothing between them.
    ASSERT_EQ(load("h = NEW(\"host\")\nPRINT h IS host, TYPE(h);\n"), 0);
    ASSERT_EQ(lm_run(s, false), 0);
    EXPECT_EQ(printed, "1CLASS\n");
}
