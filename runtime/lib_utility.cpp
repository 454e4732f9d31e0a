#include "lib_utility.h"

#include <ctime>
#include <string>
#include <utility>

#include "host_services.h"
#include "json_bool.h"
#include "lmp_hooks.h"
#include "lmp_types.h"

// The random state: one xoshiro256** generator for every interpreter.

static uint64_t random_state[4];

static uint64_t rotate_left(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

static uint64_t random_next() {
    uint64_t* s = random_state;
    uint64_t result = rotate_left(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotate_left(s[3], 45);
    return result;
}

void utility_seed_random(uint64_t a, uint64_t b) {
    random_state[0] = a;
    random_state[1] = 255;
    random_state[2] = b;
    random_state[3] = 0;
    for (int i = 0; i < 16; ++i) random_next();
}

// Masking to the smallest 2^k - 1 that covers the range and drawing again
// while the draw lies above it keeps every result equally likely.
int64_t utility_random_between(int64_t lo, int64_t hi) {
    uint64_t output = random_next();
    if (lo > hi) std::swap(lo, hi);
    uint64_t range = (uint64_t)hi - (uint64_t)lo;
    if (((range + 1) & range) == 0) return (int64_t)((uint64_t)lo + (output & range));
    uint64_t mask = range;
    for (int shift = 1; shift < 64; shift <<= 1) mask |= mask >> shift;
    while ((output & mask) > range) output = random_next();
    return (int64_t)((uint64_t)lo + (output & mask));
}

// Bit operations. Every one pops integers in brackets and pushes one.

static int pop_int_args(lm_interpreter_t* s, void** l, int* values, int count) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    for (int i = 0; i < count; ++i)
        if (int result = lm_pop_int(s, l, &values[i])) return result;
    return lm_attempt_close_bracket(s, l);
}

template <typename Operation>
static int binary_bits(lm_interpreter_t* s, void** l, Operation op) {
    int args[2] = {0, 0};
    if (int result = pop_int_args(s, l, args, 2)) return result;
    return lm_push_int(s, l, (int)op((uint32_t)args[0], (uint32_t)args[1]));
}

static int utility_band(lm_interpreter_t* s, void** l) {
    return binary_bits(s, l, [](uint32_t a, uint32_t b) { return a & b; });
}

static int utility_bor(lm_interpreter_t* s, void** l) {
    return binary_bits(s, l, [](uint32_t a, uint32_t b) { return a | b; });
}

static int utility_bxor(lm_interpreter_t* s, void** l) {
    return binary_bits(s, l, [](uint32_t a, uint32_t b) { return a ^ b; });
}

static int utility_shl(lm_interpreter_t* s, void** l) {
    return binary_bits(s, l, [](uint32_t a, uint32_t n) { return a << (n % 32); });
}

// An arithmetic shift, except that -1 gives the largest integer whatever the
// count.
static int utility_shr(lm_interpreter_t* s, void** l) {
    return binary_bits(s, l, [](uint32_t a, uint32_t n) -> uint32_t {
        if ((int32_t)a == -1) return 0x7FFFFFFFu;
        return (uint32_t)((int32_t)a >> (n % 32));
    });
}

static int utility_bnot(lm_interpreter_t* s, void** l) {
    int a = 0;
    if (int result = pop_int_args(s, l, &a, 1)) return result;
    return lm_push_int(s, l, (int)~(uint32_t)a);
}

// IIF pushes the chosen value before any popped value is released, so a
// chosen list keeps the holder the push gives it.
static int utility_iif(lm_interpreter_t* s, void** l) {
    lm_value_t args[3] = {lmp_nil(), lmp_nil(), lmp_nil()};
    int result = lm_attempt_open_bracket(s, l);
    for (int i = 0; i < 3 && result == LM_FUNC_OK; ++i) result = lm_pop_value(s, l, &args[i]);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        const lm_value_t& c = args[0];
        bool truth = !(c.type == LM_TYPE_NIL || (c.type == LM_TYPE_INTEGER && c.value.integer == 0));
        result = lm_push_value(s, l, truth ? args[1] : args[2]);
    }
    for (lm_value_t& arg : args) {
        if (!lmp_is_ref(arg)) continue;
        int released = lm_unref_value(s, l, arg);
        if (result == LM_FUNC_OK) result = released;
    }
    return result;
}

// SWAP only works on plain global variables: a routine's locals and members
// would be exchanged behind the routine's or the object's back.

static bool called_from_top_level(lm_interpreter_t* s, void** l) {
    char* trace[2] = {nullptr, nullptr};
    lm_debug_get_stack_trace(s, l, trace, 2);
    return trace[0] && !trace[1];
}

static int pop_swapped_var(lm_interpreter_t* s, void** l, void** var) {
    if (int result = lm_get_var(s, l, var, true)) return result;
    if (!*var) return lm_raise_error(s, l, LM_VAR_EXPECTED, LM_FUNC_ERR);
    char* name = nullptr;
    lm_get_var_name(s, *var, &name);
    if (!name) return lm_raise_error(s, l, LM_INVALID_ID_USAGE, LM_FUNC_ERR);
    if (std::string(name).find('.') != std::string::npos)
        return lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + 6);
    return LM_FUNC_OK;
}

// Storing into a variable drops the value it held, so each value is kept
// alive first: a text by a copy, a counted record by one more holder, which
// the variable it moves into takes over. An iterator has no holders to keep
// it: it would die with its old variable, so it is refused.
static int hold_var_value(lm_interpreter_t* s, void** l, lm_value_t* value, std::string* text) {
    if (value->type == LM_TYPE_STRING && value->value.string) {
        *text = value->value.string;
        value->value.string = text->data();
    } else if (lmp_is_ref(*value)) {
        return lm_ref_value(s, l, *value);
    }
    return LM_FUNC_OK;
}

static int utility_swap(lm_interpreter_t* s, void** l) {
    if (!called_from_top_level(s, l)) return lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + 6);
    void* vars[2] = {nullptr, nullptr};
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    for (void*& var : vars)
        if (int result = pop_swapped_var(s, l, &var)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    lm_value_t values[2] = {lmp_nil(), lmp_nil()};
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        lm_get_var_value(s, vars[i], &values[i]);
        if (values[i].type & LM_TYPE_ITERATOR) return lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    for (int i = 0; i < 2; ++i)
        if (int result = hold_var_value(s, l, &values[i], &texts[i])) return result;
    lm_set_var_value(s, vars[0], values[1]);
    return lm_set_var_value(s, vars[1], values[0]);
}

// ASSERT

static bool assertion_holds(const lm_value_t& c) {
    switch (c.type) {
    case LM_TYPE_NIL:
    case LM_TYPE_UNKNOWN: return false;
    case LM_TYPE_INTEGER: return c.value.integer != 0;
    case LM_TYPE_REAL: return c.value.real != 0.0f;
    case LM_TYPE_USERTYPE: {
        bool truth = true;
        json_bool_from_value(nullptr, nullptr, c, &truth);
        return truth;
    }
    default: return true;
    }
}

struct SourcePlace {
    int pos;
    unsigned short row;
    unsigned short col;
};

static void report_failed_assertion(lm_interpreter_t* s, const std::string& message, const SourcePlace& at) {
    host_services().assertionFailed(s, message.empty() ? nullptr : message.c_str(), at.pos, at.row, at.col);
    lm_print_func_t print = lmp_get_printer(lmp_get_interpreter_plus(s));
    if (!print) return;
    if (message.empty())
        print("Assertion:\n    Ln: %d, Col: %d\n", at.row, at.col);
    else
        print("Assertion:\n    Ln: %d, Col: %d\n    Message: %s.\n", at.row, at.col, message.c_str());
}

// A failed assertion ends the run with 3 but records no interpreter error:
// its report is the printed one.
static int utility_assert(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    SourcePlace at{0, 0, 0};
    lmm_get_current_execution_context(l, nullptr, nullptr, nullptr, &at.pos, &at.row, &at.col);
    lm_value_t condition = lmp_nil();
    std::string message;
    int result = lm_pop_value(s, l, &condition);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lmp_pop_stdstring(s, l, &message);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK && !assertion_holds(condition)) {
        report_failed_assertion(s, message, at);
        result = LM_FUNC_ERR;
    }
    if (lmp_is_ref(condition)) {
        int released = lm_unref_value(s, l, condition);
        if (released != LM_FUNC_OK) result = released;
    }
    return result;
}

// Random numbers.

static int utility_srnd(lm_interpreter_t* s, void** l) {
    int seed = 0;
    if (int result = pop_int_args(s, l, &seed, 1)) return result;
    utility_seed_random((uint64_t)(int64_t)seed, 0);
    return LM_FUNC_OK;
}

// Bare rnd draws one of 0, 0.01, ..., 1.
static int utility_rnd_fraction(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    int64_t drawn = utility_random_between(0, 99999);
    return lm_push_real(s, l, (float)(drawn % 101) / 100.0f);
}

// The drawn integer is pushed as it is: a trip through a 32-bit real would
// round large draws past the bounds the script asked for.
static int utility_rnd(lm_interpreter_t* s, void** l) {
    void* start = *l;
    if (lm_attempt_open_bracket(s, l) != LM_FUNC_OK) {
        lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr);
        *l = start;
        return utility_rnd_fraction(s, l);
    }
    int lo = 0;
    int hi = 0;
    if (lm_has_arg(s, l)) {
        if (int result = lm_pop_int(s, l, &hi)) return result;
    }
    if (lm_has_arg(s, l)) {
        lo = hi;
        if (int result = lm_pop_int(s, l, &hi)) return result;
    }
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    if (lo >= hi) return lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
    return lm_push_int(s, l, (int)utility_random_between(lo, hi));
}

void use_lib_utils(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (!s) return;
    lm_register_func(s, "ASSERT", utility_assert);
    lm_register_func(s, "SWAP", utility_swap);
    lm_register_func(s, "IIF", utility_iif);
    lm_register_func(s, "band", utility_band);
    lm_register_func(s, "bor", utility_bor);
    lm_register_func(s, "bnot", utility_bnot);
    lm_register_func(s, "bxor", utility_bxor);
    lm_register_func(s, "shl", utility_shl);
    lm_register_func(s, "shr", utility_shr);
    lm_remove_reserved_func(s, "SRND");
    lm_remove_reserved_func(s, "RND");
    lm_register_func(s, "srnd", utility_srnd);
    lm_register_func(s, "rnd", utility_rnd);
    utility_seed_random((uint64_t)time(nullptr), (uint64_t)(uintptr_t)p);
}
