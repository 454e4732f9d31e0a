// The vector and matrix functions: DOT, CROSS, NORMALIZE, the lengths and
// distances, LERP, CONJUGATE, TRANSPOSE and INVERSE. Each reads all its
// arguments and closes its bracket before it tests their types; a
// combination it does not take fails with result 3 and no error of its own.
#include "lib_math_natives.h"
#include "math_matrix.h"
#include "math_quaternion.h"
#include "math_values.h"
#include "math_vector.h"

namespace {

// Open bracket, count values (and LERP's t after them), close bracket; then
// the values are read as operands. Every argument is required.
int pop_operands(lm_interpreter_t* s, void** l, MathOperand* out, int count, float* t = nullptr) {
    MathArgs args(s, l);
    int result = lm_attempt_open_bracket(s, l);
    for (int i = 0; i < count && result == LM_FUNC_OK; ++i) result = args.pop(i);
    if (result == LM_FUNC_OK && t) result = lm_pop_real(s, l, t);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    for (int i = 0; i < count; ++i) out[i] = math_read(s, l, args[i]);
    return LM_FUNC_OK;
}

bool same_vectors(const MathOperand& a, const MathOperand& b) { return math_is_vector(a.kind) && a.kind == b.kind; }

float distance_square(const Vec4F& a, const Vec4F& b, int n) { return vec::length_square(vec::sub(b, a), n); }

float distance(const Vec4F& a, const Vec4F& b, int n) { return vec::length(vec::sub(b, a), n); }

// A number measured on two vectors of one kind.
template <float (*Measure)(const Vec4F&, const Vec4F&, int)>
int measure_pair(lm_interpreter_t* s, void** l) {
    MathOperand v[2];
    if (int result = pop_operands(s, l, v, 2)) return result;
    if (!same_vectors(v[0], v[1])) return LM_FUNC_ERR;
    return lm_push_real(s, l, Measure(v[0].v, v[1].v, math_components(v[0].kind)));
}

// A number measured on one vector of any kind.
template <float (*Measure)(const Vec4F&, int)>
int measure_one(lm_interpreter_t* s, void** l) {
    MathOperand v;
    if (int result = pop_operands(s, l, &v, 1)) return result;
    if (!math_is_vector(v.kind)) return LM_FUNC_ERR;
    return lm_push_real(s, l, Measure(v.v, math_components(v.kind)));
}

}  // namespace

int math_dot(lm_interpreter_t* s, void** l) { return measure_pair<vec::dot>(s, l); }

int math_distance_square(lm_interpreter_t* s, void** l) { return measure_pair<distance_square>(s, l); }

int math_distance(lm_interpreter_t* s, void** l) { return measure_pair<distance>(s, l); }

int math_length_square(lm_interpreter_t* s, void** l) { return measure_one<vec::length_square>(s, l); }

int math_length(lm_interpreter_t* s, void** l) { return measure_one<vec::length>(s, l); }

int math_cross(lm_interpreter_t* s, void** l) {
    MathOperand v[2];
    if (int result = pop_operands(s, l, v, 2)) return result;
    if (v[0].kind != MathKind::vec3 || v[1].kind != MathKind::vec3) return LM_FUNC_ERR;
    return math_push_vector(s, l, MathKind::vec3, vec::cross(v[0].v, v[1].v));
}

int math_normalize(lm_interpreter_t* s, void** l) {
    MathOperand v;
    if (int result = pop_operands(s, l, &v, 1)) return result;
    if (!math_is_vector(v.kind)) return LM_FUNC_ERR;
    return math_push_vector(s, l, v.kind, vec::normalize(v.v, math_components(v.kind)));
}

// Two VEC2 or two VEC3; a pair of VEC4 is not taken.
int math_lerp(lm_interpreter_t* s, void** l) {
    MathOperand v[2];
    float t = 0.0f;
    if (int result = pop_operands(s, l, v, 2, &t)) return result;
    if (!same_vectors(v[0], v[1]) || v[0].kind == MathKind::vec4) return LM_FUNC_ERR;
    return math_push_vector(s, l, v[0].kind, vec::lerp(v[0].v, v[1].v, t));
}

int math_conjugate(lm_interpreter_t* s, void** l) {
    MathOperand q;
    if (int result = pop_operands(s, l, &q, 1)) return result;
    if (q.kind != MathKind::vec4) return LM_FUNC_ERR;
    return math_push_vector(s, l, MathKind::vec4, quat::conjugate(q.v));
}

int math_transpose(lm_interpreter_t* s, void** l) {
    MathOperand m;
    if (int result = pop_operands(s, l, &m, 1)) return result;
    if (m.kind != MathKind::mat4) return LM_FUNC_ERR;
    return math_push_matrix(s, l, mat::transpose(m.m));
}

// The inverse matrix of a MAT4x4, the inverse quaternion of a VEC4.
int math_inverse(lm_interpreter_t* s, void** l) {
    MathOperand v;
    if (int result = pop_operands(s, l, &v, 1)) return result;
    if (v.kind == MathKind::mat4) return math_push_matrix(s, l, mat::inverse(v.m));
    if (v.kind == MathKind::vec4) return math_push_vector(s, l, MathKind::vec4, quat::inverse(v.v));
    return LM_FUNC_ERR;
}
