// +, -, * and / between vectors, matrices and numbers, and unary minus on a
// vector or matrix, as calculation operators the interpreter asks before
// its own arithmetic. An operator either writes a new value whole into the
// result slot and answers 0, or declines with 3, leaving the slot alone and
// recording nothing. Vector results keep the extra components the
// constructors give, so equal vectors compare equal.
#include "lib_math_natives.h"
#include "math_matrix.h"
#include "math_values.h"
#include "math_vector.h"

namespace {

constexpr int declined = LM_FUNC_ERR;

// One operand: a vector or matrix, or a number, or neither.
struct Operand {
    MathOperand value;
    bool number = false;
    float s = 0.0f;
};

Operand operand_of(lm_interpreter_t* s, void** l, const lm_value_t* v) {
    Operand out;
    out.value = math_read(s, l, *v);
    if (out.value.kind == MathKind::none) out.number = math_number(*v, &out.s);
    return out;
}

bool is_vector(const Operand& o) { return math_is_vector(o.value.kind); }

bool is_matrix(const Operand& o) { return o.value.kind == MathKind::mat4; }

bool same_vectors(const Operand& a, const Operand& b) { return is_vector(a) && a.value.kind == b.value.kind; }

// A VEC3 used as a point: (x, y, z, 1).
bool is_point_or_vec4(const Operand& o) { return o.value.kind == MathKind::vec3 || o.value.kind == MathKind::vec4; }

Vec4F as_point(const Operand& o) { return o.value.kind == MathKind::vec3 ? vec::shaped(o.value.v, 3) : o.value.v; }

int give_vector(lm_interpreter_t* s, void** l, lm_value_t* result, MathKind kind, Vec4F v) {
    *result = math_vector_value(s, l, kind, vec::shaped(v, math_components(kind)));
    return LM_FUNC_OK;
}

int give_matrix(lm_interpreter_t* s, void** l, lm_value_t* result, const Mat4x4F& m) {
    *result = math_matrix_value(s, l, m);
    return LM_FUNC_OK;
}

// + and two-operand -: two vectors of one kind only.
template <Vec4F (*Combine)(const Vec4F&, const Vec4F&)>
int vector_pair(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result) {
    Operand a = operand_of(s, l, left), b = operand_of(s, l, right);
    if (!same_vectors(a, b)) return declined;
    return give_vector(s, l, result, a.value.kind, Combine(a.value.v, b.value.v));
}

// The matrix and vector products: the row form v · M when the vector is on
// the left, the column form M · v when it is on the right; a VEC3 counts as
// the point (x, y, z, 1) and the result is a VEC4 either way.
int multiply_with_matrix(lm_interpreter_t* s, void** l, const Operand& a, const Operand& b, lm_value_t* result) {
    if (is_matrix(a) && is_matrix(b)) return give_matrix(s, l, result, mat::multiply(a.value.m, b.value.m));
    if (is_matrix(a) && b.number) return give_matrix(s, l, result, mat::scale(a.value.m, b.s));
    if (a.number && is_matrix(b)) return give_matrix(s, l, result, mat::scale(b.value.m, a.s));
    if (is_matrix(a) && is_point_or_vec4(b))
        return give_vector(s, l, result, MathKind::vec4, mat::times_column(a.value.m, as_point(b)));
    if (is_point_or_vec4(a) && is_matrix(b))
        return give_vector(s, l, result, MathKind::vec4, mat::row_times(as_point(a), b.value.m));
    return declined;
}

}  // namespace

int math_add(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result) {
    return vector_pair<vec::add>(s, l, left, right, result);
}

int math_sub(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result) {
    return vector_pair<vec::sub>(s, l, left, right, result);
}

int math_mul(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result) {
    Operand a = operand_of(s, l, left), b = operand_of(s, l, right);
    if (same_vectors(a, b)) return give_vector(s, l, result, a.value.kind, vec::mul(a.value.v, b.value.v));
    if (is_vector(a) && b.number) return give_vector(s, l, result, a.value.kind, vec::scale(a.value.v, b.s));
    if (a.number && is_vector(b)) return give_vector(s, l, result, b.value.kind, vec::scale(b.value.v, a.s));
    return multiply_with_matrix(s, l, a, b, result);
}

int math_div(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result) {
    Operand a = operand_of(s, l, left), b = operand_of(s, l, right);
    if (same_vectors(a, b)) return give_vector(s, l, result, a.value.kind, vec::div(a.value.v, b.value.v));
    if (is_vector(a) && b.number) return give_vector(s, l, result, a.value.kind, vec::divided(a.value.v, b.s));
    if (a.number && is_vector(b))
        return give_vector(s, l, result, b.value.kind, vec::reciprocal_scaled(a.s, b.value.v));
    return declined;
}

// The result slot is the operand's own copy: the operand is read whole
// before the slot is written.
int math_neg(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t*, lm_value_t* result) {
    Operand a = operand_of(s, l, left);
    if (is_vector(a)) return give_vector(s, l, result, a.value.kind, vec::negate(a.value.v));
    if (is_matrix(a)) return give_matrix(s, l, result, mat::negate(a.value.m));
    return declined;
}
