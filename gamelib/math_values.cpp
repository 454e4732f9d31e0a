/*
 * Carries vectors, matrices and numbers between script values and the float structs the arithmetic
 * works on. On the way in, a value's type code picks the converter and the result is an operand
 * tagged with its kind; on the way out, the kind picks the converter that makes the new value,
 * which the push functions then hand to the interpreter. Arguments still held as script values
 * live in a MathArgs, which ties their release to its own lifetime.
 */
#include "math_values.h"

#include "lib_complex.h"

int math_components(MathKind kind) {
    switch (kind) {
    case MathKind::vec2: return 2;
    case MathKind::vec3: return 3;
    case MathKind::vec4: return 4;
    default: return 0;
    }
}

bool math_is_vector(MathKind kind) { return math_components(kind) != 0; }

MathKind math_kind_of(const lm_value_t& value) {
    // The stacked type code is asked for only once the value is known to be a usertype.
    if (value.type != LM_TYPE_USERTYPE) return MathKind::none;
    switch (lmp_get_stk_type(value)) {
    case COMPLEX_VEC2: return MathKind::vec2;
    case COMPLEX_VEC3: return MathKind::vec3;
    case COMPLEX_VEC4: return MathKind::vec4;
    case COMPLEX_MAT4x4: return MathKind::mat4;
    default: return MathKind::none;
    }
}

// A converter that refuses a value whose code matched leaves the operand of
// kind none, as for any other value.
MathOperand math_read(lm_interpreter_t* s, void** l, const lm_value_t& value) {
    MathOperand out;
    MathKind kind = math_kind_of(value);
    bool read = false;
    switch (kind) {
    case MathKind::vec2: read = complex_vec2f_from_value(s, l, value, &out.v) != nullptr; break;
    case MathKind::vec3: read = complex_vec3f_from_value(s, l, value, &out.v) != nullptr; break;
    case MathKind::vec4: read = complex_vec4f_from_value(s, l, value, &out.v) != nullptr; break;
    case MathKind::mat4: read = complex_mat4x4f_from_value(s, l, value, &out.m) != nullptr; break;
    case MathKind::none: break;
    }
    // The kind is set last, so an operand with a kind other than none has been filled by its
    // converter.
    if (read) out.kind = kind;
    return out;
}

// When the result is false, *out is left untouched. Integers beyond 2^24 may round: 16777217
// becomes 16777216.
bool math_number(const lm_value_t& value, float* out) {
    if (value.type == LM_TYPE_INTEGER) {
        *out = (float)value.value.integer;
        return true;
    }
    if (value.type == LM_TYPE_REAL) {
        *out = value.value.real;
        return true;
    }
    return false;
}

lm_value_t math_vector_value(lm_interpreter_t* s, void** l, MathKind kind, Vec4F v) {
    switch (kind) {
    case MathKind::vec2: return complex_vec2f_to_value(s, l, &v);
    case MathKind::vec3: return complex_vec3f_to_value(s, l, &v);
    default: return complex_vec4f_to_value(s, l, &v);
    }
}

lm_value_t math_matrix_value(lm_interpreter_t* s, void** l, Mat4x4F m) { return complex_mat4x4f_to_value(s, l, &m); }

int math_push_vector(lm_interpreter_t* s, void** l, MathKind kind, Vec4F v) {
    return lm_push_value(s, l, math_vector_value(s, l, kind, v));
}

int math_push_matrix(lm_interpreter_t* s, void** l, Mat4x4F m) {
    return lm_push_value(s, l, math_matrix_value(s, l, m));
}

// The slots are declared before the disposers, so they are nil by the time the disposers are built
// and are still there when the disposers run.
MathArgs::MathArgs(lm_interpreter_t* s, void** l)
    : s_(s),
      l_(l),
      values_{lmp_nil(), lmp_nil(), lmp_nil()},
      first_(s, l, values_[0]),
      second_(s, l, values_[1]),
      third_(s, l, values_[2]) {}

// i must be 0, 1 or 2, and a slot is meant for one pop.
int MathArgs::pop(int i) { return lm_pop_value(s_, l_, &values_[i]); }

// After a failure the floats popped before it stay in out, and the failing pop's code is returned.
int math_pop_reals(lm_interpreter_t* s, void** l, float* out, int count) {
    for (int i = 0; i < count; ++i)
        if (int result = lm_pop_real(s, l, &out[i])) return result;
    return LM_FUNC_OK;
}
