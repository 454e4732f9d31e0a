// Colour, vector and matrix values: the converters other libraries and
// plugins use, and UNPACK on the kinds scripts cannot make themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib_common.h"
#include "lib_complex.h"
#include "lmp_hooks.h"
#include "script_fixture.h"

using namespace host_fixture;

namespace {

// Element i holds first + i, so a start of 1 gives 1 to 16 and a start of 100 gives 100 to 115.
// The ranges do not overlap, which lets a test tell from a number alone which matrix it came from,
// and whole numbers this small are exact in a float, so equality checks hold.
Mat4x4F counting_matrix(float first) {
    Mat4x4F m;
    for (int i = 0; i < 16; ++i) m.m[i] = first + (float)i;
    return m;
}

// One value of every kind and one plain integer, for the rejection table.
struct Values {
    lm_value_t color, vec2, vec3, vec4, mat3, mat4, integer;
};

// The converters get a null interpreter and a null cursor, so these values need no open
// interpreter. The vector kinds share one four-float record and the matrix kinds one 4x4 record;
// the converter called is what sets them apart.
Values every_kind() {
    Color4B c{1, 2, 3, 4};
    Vec4F v{1.0f, 2.0f, 3.0f, 4.0f};
    Mat4x4F m = counting_matrix(1.0f);
    Values values;
    values.color = complex_color_to_value(nullptr, nullptr, &c);
    values.vec2 = complex_vec2f_to_value(nullptr, nullptr, &v);
    values.vec3 = complex_vec3f_to_value(nullptr, nullptr, &v);
    values.vec4 = complex_vec4f_to_value(nullptr, nullptr, &v);
    values.mat3 = complex_mat3x3f_to_value(nullptr, nullptr, &m);
    values.mat4 = complex_mat4x4f_to_value(nullptr, nullptr, &m);
    values.integer = lm_value_t{};
    values.integer.type = LM_TYPE_INTEGER;
    values.integer.value.integer = 7;
    return values;
}

// Runs six converters against seven values. A converter must return non-null for its own kind and
// null for the other six, the plain integer included.
TEST(ComplexConverters, EachFromValueTakesOnlyItsOwnKind) {
    Values values = every_kind();
    // The accepts numbers below are indexes into this array, so moving an entry means renumbering
    // them.
    const lm_value_t* all[] = {&values.color, &values.vec2, &values.vec3, &values.vec4,
                               &values.mat3,  &values.mat4, &values.integer};
    // Which entry of `all` each converter accepts.
    struct Converter {
        const char* name;
        int accepts;
        bool (*convert)(lm_value_t v, bool null_out);
    } converters[] = {
        {"color", 0,
         [](lm_value_t v, bool null_out) {
             // The nines are markers: a refusal must leave the destination as it was, so out.r
             // still reads 9. When null_out is set the converter gets no destination and the
             // marker check holds trivially.
             Color4B out{9, 9, 9, 9};
             Color4B* got = complex_color_from_value(nullptr, nullptr, v, null_out ? nullptr : &out);
             if (!got) {
                 EXPECT_EQ(out.r, 9);
             }
             return got != nullptr;
         }},
        {"vec2", 1,
         [](lm_value_t v, bool null_out) {
             Vec4F out{9, 9, 9, 9};
             Vec4F* got = complex_vec2f_from_value(nullptr, nullptr, v, null_out ? nullptr : &out);
             if (!got) {
                 EXPECT_EQ(out.x, 9.0f);
             }
             return got != nullptr;
         }},
        {"vec3", 2,
         [](lm_value_t v, bool null_out) {
             Vec4F out{9, 9, 9, 9};
             Vec4F* got = complex_vec3f_from_value(nullptr, nullptr, v, null_out ? nullptr : &out);
             if (!got) {
                 EXPECT_EQ(out.x, 9.0f);
             }
             return got != nullptr;
         }},
        {"vec4", 3,
         [](lm_value_t v, bool null_out) {
             Vec4F out{9, 9, 9, 9};
             Vec4F* got = complex_vec4f_from_value(nullptr, nullptr, v, null_out ? nullptr : &out);
             if (!got) {
                 EXPECT_EQ(out.x, 9.0f);
             }
             return got != nullptr;
         }},
        {"mat3", 4,
         [](lm_value_t v, bool null_out) {
             // Starts at 100 because the source matrix starts at 1: had a refused call written
             // element 0, it would read 1 instead of 100.
             Mat4x4F out = counting_matrix(100.0f);
             Mat4x4F* got = complex_mat3x3f_from_value(nullptr, nullptr, v, null_out ? nullptr : &out);
             if (!got) {
                 EXPECT_EQ(out.m[0], 100.0f);
             }
             return got != nullptr;
         }},
        {"mat4", 5,
         [](lm_value_t v, bool null_out) {
             Mat4x4F out = counting_matrix(100.0f);
             Mat4x4F* got = complex_mat4x4f_from_value(nullptr, nullptr, v, null_out ? nullptr : &out);
             if (!got) {
                 EXPECT_EQ(out.m[0], 100.0f);
             }
             return got != nullptr;
         }},
    };
    for (const Converter& c : converters) {
        // For vec3, which accepts 2, the third answer must be true and the other six false. Index
        // 6, the integer, matches no converter.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(c.convert(*all[i], false), i == c.accepts) << c.name << " of " << i;
        EXPECT_FALSE(c.convert(*all[c.accepts], true)) << c.name << " with a null out";
    }
}

TEST(ComplexConverters, ValuesCarryTheirRecordsBack) {
    Color4B c{10, 20, 30, 40};
    Color4B c_back{};
    ASSERT_NE(complex_color_from_value(nullptr, nullptr, complex_color_to_value(nullptr, nullptr, &c), &c_back),
              nullptr);
    EXPECT_EQ(memcmp(&c, &c_back, sizeof c), 0);

    // A VEC2 keeps all four floats, z and w included.
    Vec4F v{1.5f, -2.5f, 3.25f, 7.0f};
    // Starts as zeros, so if z and w were dropped on the way they would come back as 0 rather than
    // 3.25 and 7.
    Vec4F v_back{};
    ASSERT_NE(complex_vec2f_from_value(nullptr, nullptr, complex_vec2f_to_value(nullptr, nullptr, &v), &v_back),
              nullptr);
    EXPECT_EQ(memcmp(&v, &v_back, sizeof v), 0);

    Mat4x4F m = counting_matrix(1.0f);
    Mat4x4F m_back{};
    ASSERT_NE(complex_mat4x4f_from_value(nullptr, nullptr, complex_mat4x4f_to_value(nullptr, nullptr, &m), &m_back),
              nullptr);
    EXPECT_EQ(memcmp(&m, &m_back, sizeof m), 0);

    lm_value_t colour = complex_color_to_value(nullptr, nullptr, &c);
    EXPECT_EQ(lmp_get_stk_type(colour), COMPLEX_COLOR4B);
}

TEST(ComplexConverters, Mat3x3KeepsNineElementsAndLeavesTheRest) {
    Mat4x4F m = counting_matrix(1.0f);
    Mat4x4F fresh = counting_matrix(100.0f);
    ASSERT_EQ(complex_mat3x3f_from_value(nullptr, nullptr, complex_mat3x3f_to_value(nullptr, nullptr, &m), &fresh),
              &fresh);
    // Indexes 3, 7, 11 and 12 to 15 lie outside the 3x3 part and keep the destination's own
    // numbers: element 4 becomes 5, while element 3 stays 103.
    const bool kept[16] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fresh.m[i], kept[i] ? 1.0f + (float)i : 100.0f + (float)i) << i;
}

// vec(n): a VEC2, VEC3 or VEC4 of 0.5, 1.5, 2.5, 3.5; mat(n): a MAT3x3 or
// MAT4x4 whose element i is i.
int native_vec(lm_interpreter_t* s, void** l) {
    int n = 0;
    // A non-zero status from a parsing step is handed straight back, so no value is pushed after a
    // malformed call.
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &n)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    Vec4F v{0.5f, 1.5f, 2.5f, 3.5f};
    lm_value_t out = n == 2 ? complex_vec2f_to_value(s, l, &v)
                            : n == 3 ? complex_vec3f_to_value(s, l, &v) : complex_vec4f_to_value(s, l, &v);
    return lm_push_value(s, l, out);
}

int native_mat(lm_interpreter_t* s, void** l) {
    int n = 0;
    if (int r = lm_attempt_open_bracket(s, l)) return r;
    if (int r = lm_pop_int(s, l, &n)) return r;
    if (int r = lm_attempt_close_bracket(s, l)) return r;
    Mat4x4F m = counting_matrix(0.0f);
    return lm_push_value(s, l, n == 3 ? complex_mat3x3f_to_value(s, l, &m) : complex_mat4x4f_to_value(s, l, &m));
}

class ComplexScripts : public CommonLibraryTest {
protected:
    void use_libraries() override {
        CommonLibraryTest::use_libraries();
        use_lib_complex(p, true);
    }
    void SetUp() override {
        // A fatal assertion inside the base SetUp returns just from that function. The wrapper
        // makes this one stop too, before bas() is used.
        ASSERT_NO_FATAL_FAILURE(CommonLibraryTest::SetUp());
        lm_register_func(bas(), "vec", native_vec);
        lm_register_func(bas(), "mat", native_mat);
    }
};

// The mat(3) case prints 0 1 2 4 5 6 8 9 10 run together, since the fourth column and fourth row
// are skipped and whole reals print without a decimal point. In the mat(4) case q is the sixteenth
// target and so receives element 15.
TEST_F(ComplexScripts, UnpackGivesEachKindsComponentsAsReals) {
    struct Case {
        const char* script;
        const char* output;
    } cases[] = {
        {"UNPACK(vec(2), x, y)\nPRINT x, \" \", y;", "0.5 1.5\n"},
        {"UNPACK(vec(3), x, y, z)\nPRINT x, \" \", y, \" \", z;", "0.5 1.5 2.5\n"},
        {"UNPACK(vec(4), x, y, z, w)\nPRINT x, \" \", y, \" \", z, \" \", w;", "0.5 1.5 2.5 3.5\n"},
        {"UNPACK(mat(3), a, b, c, d, e, f, g, h, i)\nPRINT a, b, c, d, e, f, g, h, i;", "0124568910\n"},
        {"UNPACK(mat(4), a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, q)\nPRINT q;", "15\n"},
        {"PRINT TYPEOF(vec(2)), TYPEOF(vec(3)), TYPEOF(vec(4)), TYPEOF(mat(3)), TYPEOF(mat(4));",
         "VEC2VEC3VEC4MAT3x3MAT4x4\n"},
    };
    for (const Case& c : cases) {
        printed.clear();
        run_afresh(c.script);
        EXPECT_EQ(printed, c.output) << c.script;
        EXPECT_TRUE(reports.empty()) << c.script;
    }
}

// Targets are filled from left to right, and a failure does not undo the earlier ones. The first
// script asks a VEC2 for a third component; the second puts the literal 1 where a variable
// belongs. In both, x already holds 0.5 when the error is raised.
TEST_F(ComplexScripts, UnpackFailuresKeepWhatWasAssigned) {
    struct Case {
        const char* script;
        lm_error_e error;
    } cases[] = {
        {"y = 9\nUNPACK(vec(2), x, y, z)", LM_INDEX_OUT_OF_BOUND},
        {"y = 9\nUNPACK(vec(2), x, 1, y)", LM_VAR_EXPECTED},
    };
    for (const Case& c : cases) {
        reports.clear();
        run_afresh(c.script);
        EXPECT_EQ(report_errors(), std::vector<lm_error_e>{c.error}) << c.script;
        lm_value_t x{};
        // The script writes x, but the lookup uses the upper-case name.
        ASSERT_EQ(lm_debug_get(lmp_get_interpreter(p), "X", &x), 0);
        EXPECT_EQ(x.type, LM_TYPE_REAL);
        EXPECT_EQ(x.value.real, 0.5f) << c.script;
    }
}

}  // namespace
