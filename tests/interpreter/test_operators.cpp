// The number model of the infix operators, driven directly with operand
// records: the integer-exact-or-real rule at the 32-bit edges, division by
// zero, the comparison cases, truth values and IS. Run under the sanitizer
// build, the edge rows also prove that no operand pair is undefined behaviour.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "lm_internal.h"

namespace {

// Chooses which check the test makes on a result. NAN_REAL stands apart from REAL because NaN is
// unequal even to itself, so an equality check could not pass.
enum Expect { INT, REAL, NAN_REAL, STR };

// A constant description of one operand, from which Slot::make builds the object that an operator
// reads. The kind tells which of the other fields counts, and a type mask travels in the integer
// field. The text is only pointed to, so it must outlive the call; the table uses literals or
// null.
struct Operand {
    _data_e kind;
    int i;
    float f;
    const char* text;
    bool through_var;
};

Operand I(int i) { return {_KIND_INTEGER, i, 0.0f, nullptr, false}; }
Operand R(float f) { return {_KIND_REAL, 0, f, nullptr, false}; }
Operand S(const char* t) { return {_KIND_STRING, 0, 0.0f, t, false}; }
Operand NIL() { return {_KIND_NIL, 0, 0.0f, nullptr, false}; }
Operand TYPE(int mask) { return {_KIND_TYPE, mask, 0.0f, nullptr, false}; }
// Works on its own copy, so the kind and value stay as given and only the route changes:
// Slot::make then hands out a variable that leads to the value.
Operand VAR(Operand o) {
    o.through_var = true;
    return o;
}

// One row of the table: an operator, its operands and what must come back. The row's label also
// becomes part of the test's name.
struct Case {
    const char* what;
    lm_func_t op;
    Operand left, right;
    Expect expect;
    // A double holds every 32-bit integer exactly and also values past that range, so one field
    // serves both INT and REAL rows. STR rows use the text instead, and NAN_REAL rows use neither.
    double value;
    const char* text;
    // What the operator returns, kept apart from the error it records, since one does not follow
    // from the other: 1 / 0 records LM_DIVIDE_BY_ZERO yet returns 0 and leaves a value, while "a"
    // + 1 returns 3. When this is not 0, the expected kind and value are mere fillers that the
    // test does not read.
    int code;
    lm_error_e error;
};

// Holds an operand object, and the variable that stands for it when asked.
struct Slot {
    _object_t value{};
    _var_t var{};
    _object_t var_obj{};

    // Returns a pointer into this slot, and the variable route also links the slot's own members
    // to each other. The slot must therefore stay in place and outlive the operator call. A second
    // call rewrites the same value, so pointers from an earlier call then show the new operand.
    _object_t* make(const Operand& o) {
        value.type = o.kind;
        switch (o.kind) {
        case _KIND_INTEGER: value.data.integer = o.i; break;
        case _KIND_REAL: value.data.real = o.f; break;
        case _KIND_STRING:
            value.data.string = const_cast<char*>(o.text);
            // Marks the text as borrowed: it is a literal or null, and must not be freed through
            // this object.
            value.is_ref = 1;
            break;
        case _KIND_TYPE: value.data.type = (lm_data_e)o.i; break;
        default: break;
        }
        if (!o.through_var) return &value;
        // The operator gets the variable object and has to take two steps to the value: var_obj to
        // var, then var to value.
        var.data = &value;
        var_obj.type = _KIND_VAR;
        var_obj.data.variable = &var;
        var_obj.is_ref = 1;
        return &var_obj;
    }
};

// 2^24, where floats stop holding every integer: 16777217 becomes 16777216 when converted, so the
// two compare equal as reals.
const float F24 = 16777216.0f;

// Rows expect INT whenever the final number is whole and fits, even after a trip through floats.
// 16777217 * 3 is exactly 50331651, but the row wants 50331648, which is 16777216 * 3. INT32_MIN -
// 1 rounds to -2147483648, which fits again, whereas 65536 * 65536 does not fit and stays REAL.
// For NaN MOD 3 the expected -2 is the remainder of INT32_MIN by 3. Comparisons of a text with a
// number record an error but still return 0 with an answer, unlike arithmetic on a text, which
// returns 3.
const Case CASES[] = {
    {"overflow of + promotes", _core_add, I(2147483647), I(1), REAL, 2147483648.0, nullptr, 0, LM_SUCCESS},
    {"overflow of * promotes", _core_mul, I(65536), I(65536), REAL, 4294967296.0, nullptr, 0, LM_SUCCESS},
    {"overflow of * by 2", _core_mul, I(2147483647), I(2), REAL, 4294967296.0, nullptr, 0, LM_SUCCESS},
    {"INT_MIN - 1 rounds back to INT_MIN", _core_sub, I(INT32_MIN), I(1), INT, -2147483648.0, nullptr, 0,
     LM_SUCCESS},
    {"INT_MIN / -1 is real", _core_div, I(INT32_MIN), I(-1), REAL, 2147483648.0, nullptr, 0, LM_SUCCESS},
    {"INT_MIN MOD -1 is 0", _core_mod, I(INT32_MIN), I(-1), INT, 0, nullptr, 0, LM_SUCCESS},
    {"exact product replaced by real one", _core_mul, I(16777217), I(3), INT, 50331648.0, nullptr, 0, LM_SUCCESS},
    {"whole real sum is integer", _core_add, R(1.5f), R(1.5f), INT, 3, nullptr, 0, LM_SUCCESS},
    {"fractional sum stays real", _core_add, R(0.1f), R(0.2f), REAL, (double)(0.1f + 0.2f), nullptr, 0, LM_SUCCESS},
    {"huge real stays real", _core_mul, R(3e9f), I(1), REAL, 3e9, nullptr, 0, LM_SUCCESS},
    {"7 / 2", _core_div, I(7), I(2), REAL, 3.5, nullptr, 0, LM_SUCCESS},
    {"6 / 3", _core_div, I(6), I(3), INT, 2, nullptr, 0, LM_SUCCESS},
    {"1 / 0", _core_div, I(1), I(0), REAL, INFINITY, nullptr, 0, LM_DIVIDE_BY_ZERO},
    {"-1 / 0.0", _core_div, I(-1), R(0.0f), REAL, INFINITY, nullptr, 0, LM_DIVIDE_BY_ZERO},
    {"0 / 0", _core_div, I(0), I(0), NAN_REAL, 0, nullptr, 0, LM_DIVIDE_BY_ZERO},
    {"nil divisor is zero", _core_div, I(5), NIL(), REAL, INFINITY, nullptr, 0, LM_DIVIDE_BY_ZERO},
    {"1 / NaN is no division by zero", _core_div, I(1), R(NAN), NAN_REAL, 0, nullptr, 0, LM_SUCCESS},
    {"MOD by a fraction truncating to 0", _core_mod, I(7), R(0.5f), REAL, INFINITY, nullptr, 0, LM_DIVIDE_BY_ZERO},
    {"MOD keeps the left sign", _core_mod, I(-7), I(3), INT, -1, nullptr, 0, LM_SUCCESS},
    {"MOD truncates both sides", _core_mod, R(7.9f), R(2.5f), INT, 1, nullptr, 0, LM_SUCCESS},
    {"MOD of NaN left is range-checked", _core_mod, R(NAN), I(3), INT, -2, nullptr, 0, LM_SUCCESS},
    {"2 ^ 0.5", _core_pow, I(2), R(0.5f), REAL, (double)1.4142135f, nullptr, 0, LM_SUCCESS},
    {"4 ^ 0.5", _core_pow, I(4), R(0.5f), INT, 2, nullptr, 0, LM_SUCCESS},
    {"2 ^ 10", _core_pow, I(2), I(10), INT, 1024, nullptr, 0, LM_SUCCESS},
    {"2 ^ -1", _core_pow, I(2), I(-1), REAL, 0.5, nullptr, 0, LM_SUCCESS},
    {"0 ^ -1", _core_pow, I(0), I(-1), REAL, INFINITY, nullptr, 0, LM_SUCCESS},
    {"-8 ^ 0.5", _core_pow, I(-8), R(0.5f), NAN_REAL, 0, nullptr, 0, LM_SUCCESS},
    {"operands looked up through variables", _core_add, VAR(I(2)), VAR(R(0.5f)), REAL, 2.5, nullptr, 0,
     LM_SUCCESS},
    {"join", _core_add, S("ab"), VAR(S("cd")), STR, 0, "abcd", 0, LM_SUCCESS},
    {"join with null text", _core_add, S(nullptr), S("b"), STR, 0, "(EMPTY)b", 0, LM_SUCCESS},
    {"join with a number", _core_add, S("a"), I(1), INT, 0, nullptr, 3, LM_STRING_EXPECTED},
    {"number joined to a string", _core_add, I(1), S("a"), INT, 0, nullptr, 3, LM_STRING_EXPECTED},
    // A text's data bytes are its address, which is no number.
    {"text - 1", _core_sub, S("a"), I(1), INT, 0, nullptr, 3, LM_NUMBER_EXPECTED},
    {"2 * text", _core_mul, I(2), VAR(S("a")), INT, 0, nullptr, 3, LM_NUMBER_EXPECTED},
    {"0 / text before the zero divisor", _core_div, I(0), S("a"), INT, 0, nullptr, 3, LM_NUMBER_EXPECTED},
    {"text MOD 0", _core_mod, S("a"), I(0), INT, 0, nullptr, 3, LM_NUMBER_EXPECTED},
    {"2 ^ text", _core_pow, I(2), S("a"), INT, 0, nullptr, 3, LM_NUMBER_EXPECTED},
    {"nil - 1 reads nil as 0", _core_sub, NIL(), I(1), INT, -1, nullptr, 0, LM_SUCCESS},

    {"1 = 1.0", _core_equal, I(1), R(1.0f), INT, 1, nullptr, 0, LM_SUCCESS},
    {"nil = nil", _core_equal, NIL(), NIL(), INT, 1, nullptr, 0, LM_SUCCESS},
    {"nil < 0", _core_less, NIL(), I(0), INT, 1, nullptr, 0, LM_SUCCESS},
    {"2^24+1 = 2^24 as reals", _core_equal, I(16777217), I(16777216), INT, 1, nullptr, 0, LM_SUCCESS},
    {"2^24+1 <> 2^24 as integers", _core_not_equal, I(16777217), I(16777216), INT, 1, nullptr, 0, LM_SUCCESS},
    {"2^24+1 > 2^24 as reals", _core_greater, I(16777217), R(F24), INT, 0, nullptr, 0, LM_SUCCESS},
    {"-1 < 2", _core_less, I(-1), I(2), INT, 1, nullptr, 0, LM_SUCCESS},
    {"2.5 >= 2", _core_greater_equal, R(2.5f), I(2), INT, 1, nullptr, 0, LM_SUCCESS},
    {"NaN <> NaN", _core_not_equal, R(NAN), R(NAN), INT, 1, nullptr, 0, LM_SUCCESS},
    {"NaN = NaN", _core_equal, R(NAN), R(NAN), INT, 0, nullptr, 0, LM_SUCCESS},
    {"equal texts", _core_equal, S("abc"), VAR(S("abc")), INT, 1, nullptr, 0, LM_SUCCESS},
    {"a < b", _core_less, S("a"), S("b"), INT, 1, nullptr, 0, LM_SUCCESS},
    {"B < a by bytes", _core_less, S("B"), S("a"), INT, 1, nullptr, 0, LM_SUCCESS},
    {"null text reads (EMPTY)", _core_equal, S(nullptr), S("(EMPTY)"), INT, 1, nullptr, 0, LM_SUCCESS},
    {"text = nil quietly", _core_equal, S("x"), NIL(), INT, 0, nullptr, 0, LM_SUCCESS},
    {"nil <> text quietly", _core_not_equal, VAR(NIL()), S("x"), INT, 1, nullptr, 0, LM_SUCCESS},
    {"text = 1", _core_equal, S("x"), I(1), INT, 0, nullptr, 0, LM_STRING_EXPECTED},
    {"text > 1", _core_greater, S("x"), I(1), INT, 1, nullptr, 0, LM_STRING_EXPECTED},
    {"1 < text", _core_less, I(1), S("x"), INT, 1, nullptr, 0, LM_STRING_EXPECTED},
    {"1 >= text", _core_greater_equal, I(1), S("x"), INT, 0, nullptr, 0, LM_STRING_EXPECTED},
    {"text < nil is an error", _core_less, S("x"), NIL(), INT, 0, nullptr, 0, LM_STRING_EXPECTED},
    {"types order by their bytes", _core_less, TYPE(2), TYPE(4), INT, 1, nullptr, 0, LM_SUCCESS},

    {"NaN AND 1", _core_and, R(NAN), I(1), INT, 1, nullptr, 0, LM_SUCCESS},
    {"1 AND 0.0", _core_and, I(1), R(0.0f), INT, 0, nullptr, 0, LM_SUCCESS},
    {"0 OR nil", _core_or, I(0), NIL(), INT, 0, nullptr, 0, LM_SUCCESS},
    {"0 OR -2", _core_or, I(0), I(-2), INT, 1, nullptr, 0, LM_SUCCESS},

    {"3 IS INTEGER", _core_is, I(3), TYPE(LM_TYPE_INTEGER), INT, 1, nullptr, 0, LM_SUCCESS},
    {"2.5 IS NUMBER", _core_is, VAR(R(2.5f)), TYPE(LM_TYPE_NUMBER), INT, 1, nullptr, 0, LM_SUCCESS},
    {"text IS NUMBER", _core_is, S("x"), TYPE(LM_TYPE_NUMBER), INT, 0, nullptr, 0, LM_SUCCESS},
    {"nil IS anything", _core_is, NIL(), TYPE(0x3FFF), INT, 0, nullptr, 0, LM_SUCCESS},
    {"3 IS 4", _core_is, I(3), I(4), INT, 0, nullptr, 3, LM_CLASS_EXPECTED},
};

class OperatorCase : public ::testing::TestWithParam<Case> {};

TEST_P(OperatorCase, GivesTheValueAndErrorOfTheNumberModel) {
    const Case& c = GetParam();
    // A fresh interpreter for each row, so no error is pending. A pending one would change the
    // outcome, as a later test shows.
    lm_interpreter_t s{};
    Slot left, right;
    _object_t result{};
    // Left, right, the place for the result, and the operator's own object, which is null here
    // because these rows do not check positions.
    _operands_t ops = {left.make(c.left), right.make(c.right), &result, nullptr};
    void* p = &ops;
    int code = c.op(&s, &p);

    EXPECT_EQ(code, c.code);
    EXPECT_EQ(s.last_error, c.error);
    // A nonzero code means that the operator gave up, so its result is not examined.
    if (c.code == 0) {
        switch (c.expect) {
        case INT:
            // The kind has to be right before the value is read, so a wrong one ends the test
            // here.
            ASSERT_EQ(result.type, _KIND_INTEGER);
            EXPECT_EQ(result.data.integer, (int)c.value);
            break;
        case REAL:
            ASSERT_EQ(result.type, _KIND_REAL);
            // Narrowing to float gives the expected value the same rounding as the result, so
            // exact equality works: 2147483647 * 2 is 4294967294, and both sides hold 4294967296.
            // Infinity also equals itself here.
            EXPECT_EQ(result.data.real, (float)c.value);
            break;
        case NAN_REAL:
            ASSERT_EQ(result.type, _KIND_REAL);
            EXPECT_TRUE(std::isnan(result.data.real));
            break;
        case STR:
            ASSERT_EQ(result.type, _KIND_STRING);
            // A joined text belongs to the result, which is why it is freed below.
            EXPECT_EQ(result.is_ref, 0);
            EXPECT_EQ(std::string(result.data.string), c.text);
            break;
        }
    }
    // Only a text that the result owns is released; a borrowed one would be a literal.
    if (result.type == _KIND_STRING && !result.is_ref) lm_free(result.data.string);
}

INSTANTIATE_TEST_SUITE_P(Operators, OperatorCase, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore. Different labels can then
                             // collide: "text = 1" and "text > 1" both give text___1. The row's
                             // index at the end keeps them unique.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum((unsigned char)*p) ? *p : '_';
                             return name + "_" + std::to_string(info.index);
                         });

// A later fault stays silent: the first error is kept, and an operator that
// meets one while another is pending lets evaluation go on.
TEST(Operators, PendingErrorKeepsTheFirstAndLetsEvaluationGoOn) {
    lm_interpreter_t s{};
    s.last_error = LM_DIVIDE_BY_ZERO;
    Slot left, right;
    _object_t result{};
    _operands_t ops = {left.make(S("a")), right.make(I(1)), &result, nullptr};
    void* p = &ops;
    // The same mix of text and number returns 3 in the table, where no error is pending.
    EXPECT_EQ(_core_add(&s, &p), 0);
    // Since p points at ops, the changed operand is seen without setting p again. The right side
    // is now an integer where IS wants a type, a second kind of fault.
    ops.right = right.make(I(4));
    EXPECT_EQ(_core_is(&s, &p), 0);
    EXPECT_EQ(s.last_error, LM_DIVIDE_BY_ZERO);
}

TEST(Operators, ErrorsTakeTheLeftOperandsPosition) {
    lm_interpreter_t s{};
    s.source_file = "main.bas";
    Slot left, right;
    _object_t* a = left.make(I(1));
    // The left operand and the operator get different positions and columns, so the checks below
    // can tell which one was reported.
    a->source_pos = 17;
    a->source_row = 3;
    a->source_col = 5;
    _object_t op{};
    op.source_pos = 21;
    op.source_row = 3;
    op.source_col = 9;
    _object_t result{};
    _operands_t ops = {a, right.make(I(0)), &result, &op};
    void* p = &ops;
    EXPECT_EQ(_core_div(&s, &p), 0);
    EXPECT_EQ(s.last_error, LM_DIVIDE_BY_ZERO);
    EXPECT_STREQ(s.last_error_file, "main.bas");
    EXPECT_EQ(s.last_error_pos, 17);
    EXPECT_EQ(s.last_error_row, 3);
    EXPECT_EQ(s.last_error_col, 5);
}

// A variable's value or a made value has no place in the text: the error
// stands at the operator, on the line where it happened.
TEST(Operators, ErrorsOfAPlacelessLeftOperandTakeTheOperatorsPosition) {
    lm_interpreter_t s{};
    s.source_file = "main.bas";
    Slot left, right;
    _object_t op{};
    op.source_pos = 40;
    op.source_row = 6;
    op.source_col = 12;
    _object_t result{};
    // The left operand keeps the zero position its slot began with, so only the operator's object
    // offers a place to report.
    _operands_t ops = {left.make(I(1)), right.make(S("x")), &result, &op};
    void* p = &ops;
    EXPECT_NE(_core_add(&s, &p), 0);
    EXPECT_EQ(s.last_error, LM_STRING_EXPECTED);
    EXPECT_EQ(s.last_error_pos, 40);
    EXPECT_EQ(s.last_error_row, 6);
    EXPECT_EQ(s.last_error_col, 12);
}

// These functions take no part in evaluation: reaching one is itself the error. Each puts its own
// name where the source file's name would otherwise stand.
TEST(Operators, GuardsReportWrongFunctionWithTheirOwnName) {
    struct {
        lm_func_t fn;
        const char* name;
    } guards[] = {{_core_open_bracket, "_core_open_bracket"},
                  {_core_close_bracket, "_core_close_bracket"},
                  {_core_bottom_marker, "_core_bottom_marker"}};
    for (auto& g : guards) {
        // A new interpreter for each guard, because an error left by the previous one would be
        // kept as the first and hide this one's.
        lm_interpreter_t s{};
        // Set to a real file name so that the last check proves the guard's name was reported in
        // its place.
        s.source_file = "main.bas";
        void* cursor = nullptr;
        EXPECT_EQ(g.fn(&s, &cursor), 3) << g.name;
        EXPECT_EQ(s.last_error, LM_WRONG_FUNCTION_REACHED) << g.name;
        EXPECT_STREQ(s.last_error_file, g.name);
    }
}

}  // namespace
