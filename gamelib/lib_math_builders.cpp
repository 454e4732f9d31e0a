// The transform builders: quaternions and matrices from Euler angles and
// from an axis and an angle, scale and translation matrices, the look-at
// view and the orthographic, frustum and field-of-view projections. Numbers
// are read as reals, flags as integers tested against zero, and vectors are
// tested after the bracket is closed.
#include "lib_math_natives.h"
#include "math_quaternion.h"
#include "math_transform.h"
#include "math_values.h"

namespace {

// (x, y, z) between brackets: the three angles or the three factors.
int pop_three(lm_interpreter_t* s, void** l, float* out) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = math_pop_reals(s, l, out, 3)) return result;
    return lm_attempt_close_bracket(s, l);
}

// A flag that is read only when an argument follows; absent it keeps its
// default.
int pop_optional_flag(lm_interpreter_t* s, void** l, int* flag) {
    return lm_has_arg(s, l) ? lm_pop_int(s, l, flag) : LM_FUNC_OK;
}

// (axis, angle): an axis that is no VEC3 is refused with error 13 once the
// bracket is closed.
int pop_axis_angle(lm_interpreter_t* s, void** l, Vec4F* axis, float* angle) {
    MathArgs args(s, l);
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = args.pop(0)) return result;
    if (int result = lm_pop_real(s, l, angle)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    MathOperand given = math_read(s, l, args[0]);
    if (given.kind != MathKind::vec3) return lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    *axis = given.v;
    return LM_FUNC_OK;
}

transform::Hand hand_of(int left_handed) { return left_handed ? transform::Hand::left : transform::Hand::right; }

transform::Depth depth_of(int clip) {
    return clip ? transform::Depth::minus_one_to_one : transform::Depth::zero_to_one;
}

// (l, r, b, t, n, f, clip [, left-handed]) of the two box projections.
struct BoxProjection {
    float planes[6];
    int clip = 0;
    int left_handed = 0;
};

int pop_box_projection(lm_interpreter_t* s, void** l, BoxProjection* p) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = math_pop_reals(s, l, p->planes, 6)) return result;
    if (int result = lm_pop_int(s, l, &p->clip)) return result;
    if (int result = pop_optional_flag(s, l, &p->left_handed)) return result;
    return lm_attempt_close_bracket(s, l);
}

template <Mat4x4F (*Build)(float, float, float, float, float, float, transform::Depth, transform::Hand)>
int box_projection(lm_interpreter_t* s, void** l) {
    BoxProjection p;
    if (int result = pop_box_projection(s, l, &p)) return result;
    const float* e = p.planes;
    return math_push_matrix(s, l, Build(e[0], e[1], e[2], e[3], e[4], e[5], depth_of(p.clip), hand_of(p.left_handed)));
}

}  // namespace

int math_vec4_from_euler(lm_interpreter_t* s, void** l) {
    float a[3];
    if (int result = pop_three(s, l, a)) return result;
    return math_push_vector(s, l, MathKind::vec4, quat::from_euler(a[0], a[1], a[2]));
}

int math_vec4_from_axis_angle(lm_interpreter_t* s, void** l) {
    Vec4F axis;
    float angle = 0.0f;
    if (int result = pop_axis_angle(s, l, &axis, &angle)) return result;
    return math_push_vector(s, l, MathKind::vec4, quat::from_axis_angle(axis, angle));
}

int math_mat4x4_from_euler(lm_interpreter_t* s, void** l) {
    float a[3];
    if (int result = pop_three(s, l, a)) return result;
    return math_push_matrix(s, l, transform::euler(a[0], a[1], a[2]));
}

int math_mat4x4_from_axis_angle(lm_interpreter_t* s, void** l) {
    Vec4F axis;
    float angle = 0.0f;
    if (int result = pop_axis_angle(s, l, &axis, &angle)) return result;
    return math_push_matrix(s, l, transform::axis_angle(axis, angle));
}

int math_mat4x4_from_scale(lm_interpreter_t* s, void** l) {
    float f[3];
    if (int result = pop_three(s, l, f)) return result;
    return math_push_matrix(s, l, transform::scale(f[0], f[1], f[2]));
}

int math_mat4x4_from_translation(lm_interpreter_t* s, void** l) {
    float d[3];
    if (int result = pop_three(s, l, d)) return result;
    return math_push_matrix(s, l, transform::translation(d[0], d[1], d[2]));
}

// (eye, target, up [, left-handed]); each of the three must be a VEC3.
int math_mat4x4_lookat(lm_interpreter_t* s, void** l) {
    MathArgs args(s, l);
    int left_handed = 0;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    for (int i = 0; i < 3; ++i)
        if (int result = args.pop(i)) return result;
    if (int result = pop_optional_flag(s, l, &left_handed)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    MathOperand v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = math_read(s, l, args[i]);
        if (v[i].kind != MathKind::vec3) return lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    return math_push_matrix(s, l, transform::look_at(v[0].v, v[1].v, v[2].v, hand_of(left_handed)));
}

int math_mat4x4_ortho(lm_interpreter_t* s, void** l) { return box_projection<transform::ortho>(s, l); }

int math_mat4x4_perspective(lm_interpreter_t* s, void** l) { return box_projection<transform::frustum>(s, l); }

// (fov, aspect, n, f, clip [, horizontal [, left-handed]]); fov is the
// horizontal angle unless the sixth argument is 0.
int math_mat4x4_perspective_fov(lm_interpreter_t* s, void** l) {
    float e[4];
    int clip = 0, horizontal = 1, left_handed = 0;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = math_pop_reals(s, l, e, 4)) return result;
    if (int result = lm_pop_int(s, l, &clip)) return result;
    if (int result = pop_optional_flag(s, l, &horizontal)) return result;
    if (int result = pop_optional_flag(s, l, &left_handed)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    return math_push_matrix(s, l, transform::perspective_fov(e[0], e[1], e[2], e[3], depth_of(clip), horizontal != 0,
                                                               hand_of(left_handed)));
}
