/*
 * Tests script assertions and the random number helpers. A failed ASSERT takes two paths: it
 * prints a report with its position, and it passes the same facts through the main driver to a
 * layer that stores them for the test. The fixture builds that chain around the script interpreter
 * and takes it apart again. The random tests call the library directly and reseed first, so their
 * sequences are the same on each run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "driver_sdl.h"
#include "lib_utility.h"
#include "lmp_types.h"
#include "recording_layer.h"
#include "script_fixture.h"

using namespace host_fixture;

namespace {

// A std::string cannot hold null, so the flags keep a null pointer apart from an empty text.
struct HeardAssertion {
    bool has_message;
    std::string message;
    bool has_file;
    unsigned short row;
    unsigned short col;
};

// The main driver hands assertions to its layers; this one keeps them.
struct HeardLayer : RecordingLayer {
    // The base class is built before notes, so at this moment the address may be stored but not
    // used.
    HeardLayer() : RecordingLayer(&notes) {}
    void onAssertion(lm_interpreter_t*, const char* message, const char* file, int, unsigned short row,
                     unsigned short col) override {
        heard.push_back({message != nullptr, message ? message : "", file != nullptr, row, col});
    }

    std::vector<std::string> notes;
    std::vector<HeardAssertion> heard;
};

// stk(type, byte) makes a stacked value whose first payload byte is given.
int native_stk(lm_interpreter_t* s, void** l) {
    int type = 0;
    int byte = 0;
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &type)) return r;
    if (int r = lm_pop_int(s, l, &byte)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    LMPStackedData data;
    // Clears the whole payload, so two stacked values of one type differ in nothing but the first
    // byte.
    memset(&data, 0, sizeof(data));
    data.bytes[0] = (unsigned char)byte;
    lm_value_t v;
    lmp_new_stk(s, &v, (unsigned int)type, data);
    return lm_push_value(s, l, v);
}

class UtilityScripts : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        lm_register_func(bas(), "stk", native_stk);
        DriverManager::open();
        sdl.driven(&driver);
        DriverManager::instance()->setMain(&sdl);
    }
    void TearDown() override {
        // The main driver is unset before the manager closes, and the layers go last. The driver
        // reference is dead after clearDrivens().
        DriverManager::instance()->setMain(nullptr);
        DriverManager::close();
        sdl.clearDrivens();
        ScriptTest::TearDown();
    }

    DriverSdl sdl{false, nullptr, nullptr, nullptr};
    HeardLayer& driver = *new HeardLayer;  // the driver destroys its layers
};

}  // namespace

// The position is that of the condition's first character: two spaces, ASSERT and the bracket fill
// columns 1 to 9, so the 1 stands in column 10. In the unindented ASSERT(0) the 0 stands in column
// 8.
TEST_F(UtilityScripts, FailedAssertionTellsTheMainDriverAndPrintsItsReport) {
    EXPECT_EQ(run("PRINT \"a\";\n  ASSERT(1 = 2, \"one is not two\")\nPRINT \"b\";\n"), LM_FUNC_ERR);
    EXPECT_EQ(printed, "a\nAssertion:\n    Ln: 2, Col: 10\n    Message: one is not two.\n");
    EXPECT_EQ(report_errors(), std::vector<lm_error_e>{LM_CALCULATION_ERROR})
        << "the assertion records no error of its own; the run reports the failed call";
    ASSERT_EQ(driver.heard.size(), 1u);
    EXPECT_TRUE(driver.heard[0].has_message);
    EXPECT_EQ(driver.heard[0].message, "one is not two");
    EXPECT_FALSE(driver.heard[0].has_file);
    EXPECT_EQ(driver.heard[0].row, 2);
    EXPECT_EQ(driver.heard[0].col, 10);

    driver.heard.clear();
    EXPECT_EQ(run("ASSERT(0)\n"), LM_FUNC_ERR);
    EXPECT_EQ(printed, "Assertion:\n    Ln: 1, Col: 8\n");
    ASSERT_EQ(driver.heard.size(), 1u);
    EXPECT_FALSE(driver.heard[0].has_message) << "no message reaches the driver as null";
}

// NIL and numeric zero fail, while an empty string and an empty list hold. A stacked value of type
// 0x4A42 is judged by its first byte; the other stacked type holds even when that byte is 0.
TEST_F(UtilityScripts, AssertionTruthOfEveryKindOfValue) {
    const int JB = 0x4A42;
    struct Case {
        std::string condition;
        bool holds;
    } cases[] = {
        {"NIL", false},
        {"0", false},
        {"0.0", false},
        {"1", true},
        {"-0.5", true},
        {"\"\"", true},
        {"LIST()", true},
        {"stk(" + std::to_string(JB) + ", 0)", false},
        {"stk(" + std::to_string(JB) + ", 1)", true},
        {"stk(22066, 0)", true},
    };
    for (const Case& c : cases) {
        driver.heard.clear();
        int result = run("ASSERT(" + c.condition + ")\n");
        EXPECT_EQ(result, c.holds ? LM_FUNC_OK : LM_FUNC_ERR) << c.condition;
        EXPECT_EQ(driver.heard.size(), c.holds ? 0u : 1u) << c.condition;
    }
}

TEST(UtilityRandom, DrawsStayInsideTheirBoundsAndReachEveryValue) {
    struct Case {
        int64_t lo;
        int64_t hi;
    } cases[] = {
        {0, 2},  {1, 6}, {-3, -2}, {5, 5}, {0, 7},  // 7 + 1 is a power of two
        {6, 1},                                     // reversed bounds are ordered
    };
    utility_seed_random(7, 0);
    for (const Case& c : cases) {
        // The case {6, 1} is sorted here to 1 and 6, matching what the function must do with
        // reversed bounds.
        int64_t lo = std::min(c.lo, c.hi);
        int64_t hi = std::max(c.lo, c.hi);
        std::set<int64_t> seen;
        for (int i = 0; i < 2000; ++i) {
            int64_t v = utility_random_between(c.lo, c.hi);
            ASSERT_GE(v, lo) << c.lo << ".." << c.hi;
            ASSERT_LE(v, hi) << c.lo << ".." << c.hi;
            seen.insert(v);
        }
        // The draws were inside the bounds, so this many distinct ones means none was left out: -3
        // to -2 needs -2 + 3 + 1 = 2. With at most eight possible values, 2000 draws are ample.
        EXPECT_EQ((int64_t)seen.size(), hi - lo + 1) << c.lo << ".." << c.hi;
    }
}

TEST(UtilityRandom, WholeSixtyFourBitRangeAndSeedsRepeat) {
    utility_seed_random(42, 0);
    int64_t first[8];
    // This range has 2^64 values, a count that wraps to 0 in 64 bits, so the usual hi - lo + 1
    // cannot serve as a divisor here.
    for (int64_t& v : first) v = utility_random_between(INT64_MIN, INT64_MAX);
    utility_seed_random(42, 0);
    for (int64_t v : first) EXPECT_EQ(utility_random_between(INT64_MIN, INT64_MAX), v);
    utility_seed_random(42, 1);
    int same = 0;
    for (int64_t v : first) same += utility_random_between(INT64_MIN, INT64_MAX) == v;
    // A single draw may coincide by chance, so the test asks just that the eight are not all
    // equal.
    EXPECT_LT(same, 8) << "the second seed word changes the sequence";
}
