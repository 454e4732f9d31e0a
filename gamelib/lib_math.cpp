// The math library's constants, scalar functions and constructors, and its
// registration. Values are the complex library's stacked vectors and
// matrices; nothing here keeps state between calls.
#include "lib_math.h"

#include <algorithm>
#include <initializer_list>

#include "lib_math_natives.h"
#include "lmp_hooks.h"
#include "math_matrix.h"
#include "math_quaternion.h"
#include "math_values.h"
#include "math_vector.h"

namespace {

constexpr float single_pi = 3.14159265358979323846f;

int math_pi(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    return lm_push_real(s, l, single_pi);
}

// The product is taken in double and rounded once, so deg(pi) is exactly
// 180.
int convert_angle(lm_interpreter_t* s, void** l, double factor) {
    float angle = 0.0f;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_pop_real(s, l, &angle)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    return lm_push_real(s, l, (float)((double)angle * factor));
}

int math_deg(lm_interpreter_t* s, void** l) { return convert_angle(s, l, 57.29577951308232); }

int math_rad(lm_interpreter_t* s, void** l) { return convert_angle(s, l, 0.017453292519943295); }

// The bound starts at ±2^31 rather than the largest float; a NaN argument
// never takes its place.
template <bool Largest>
int math_extreme(lm_interpreter_t* s, void** l) {
    float bound = Largest ? -2147483648.0f : 2147483648.0f;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    while (lm_has_arg(s, l)) {
        float a = 0.0f;
        if (int result = lm_pop_real(s, l, &a)) return result;
        if (Largest ? a > bound : a < bound) bound = a;
    }
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    return lm_push_real(s, l, bound);
}

float& component(Vec4F& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }

// Numbers into components from to count - 1 while arguments follow; the
// rest keep their defaults.
int pop_components(lm_interpreter_t* s, void** l, Vec4F* v, int from, int count) {
    for (int i = from; i < count && lm_has_arg(s, l); ++i)
        if (int result = lm_pop_real(s, l, &component(*v, i))) return result;
    return LM_FUNC_OK;
}

// The first argument of a constructor chooses its form: a number starts the
// component form; a vector of an accepted kind gives the components it has
// and numbers may follow for the rest; a matrix given to VEC4 gives its
// rotation and nothing may follow. Any other value, the constructor's own
// kind included, is refused with error 13.
int construct_vector(lm_interpreter_t* s, void** l, MathKind kind, std::initializer_list<MathKind> accepted) {
    int n = math_components(kind);
    Vec4F v;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (lm_has_arg(s, l)) {
        MathArgs args(s, l);
        if (int result = args.pop(0)) return result;
        MathOperand first = math_read(s, l, args[0]);
        bool known = false;
        for (MathKind k : accepted) known = known || k == first.kind;
        int given = 0;
        if (math_number(args[0], &v.x)) {
            given = 1;
        } else if (known && first.kind == MathKind::mat4) {
            v = quat::from_matrix(first.m);
            given = n;
        } else if (known) {
            given = std::min(math_components(first.kind), n);
            for (int i = 0; i < given; ++i) component(v, i) = component(first.v, i);
        } else {
            return lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
        }
        if (int result = pop_components(s, l, &v, given, n)) return result;
    }
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    return math_push_vector(s, l, kind, vec::shaped(v, n));
}

int math_vec2(lm_interpreter_t* s, void** l) { return construct_vector(s, l, MathKind::vec2, {MathKind::vec3}); }

int math_vec3(lm_interpreter_t* s, void** l) { return construct_vector(s, l, MathKind::vec3, {MathKind::vec2}); }

int math_vec4(lm_interpreter_t* s, void** l) {
    return construct_vector(s, l, MathKind::vec4, {MathKind::vec2, MathKind::vec3, MathKind::mat4});
}

// Elements in row-major order, missing ones 0; a quaternion gives its
// rotation matrix.
int math_mat4x4(lm_interpreter_t* s, void** l) {
    Mat4x4F m = mat::zero();
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (lm_has_arg(s, l)) {
        MathArgs args(s, l);
        if (int result = args.pop(0)) return result;
        MathOperand first = math_read(s, l, args[0]);
        if (math_number(args[0], &m.m[0])) {
            for (int i = 1; i < 16 && lm_has_arg(s, l); ++i)
                if (int result = lm_pop_real(s, l, &m.m[i])) return result;
        } else if (first.kind == MathKind::vec4) {
            m = quat::to_matrix(first.v);
        } else {
            return lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
        }
    }
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    return math_push_matrix(s, l, m);
}

int math_identity(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    return math_push_matrix(s, l, mat::identity());
}

struct MathFunction {
    const char* name;
    lm_func_t native;
};

// The registration order is part of the library's face: a name taken
// earlier fails the same way in every host.
const MathFunction math_functions[] = {
    {"pi", math_pi},
    {"deg", math_deg},
    {"rad", math_rad},
    {"MIN", math_extreme<false>},
    {"MAX", math_extreme<true>},
    {"VEC2", math_vec2},
    {"VEC3", math_vec3},
    {"VEC4", math_vec4},
    {"VEC4_FROM_EULER", math_vec4_from_euler},
    {"VEC4_FROM_AXIS_ANGLE", math_vec4_from_axis_angle},
    {"MAT4X4", math_mat4x4},
    {"MAT4X4_FROM_EULER", math_mat4x4_from_euler},
    {"MAT4X4_FROM_AXIS_ANGLE", math_mat4x4_from_axis_angle},
    {"MAT4X4_FROM_SCALE", math_mat4x4_from_scale},
    {"MAT4X4_FROM_TRANSLATION", math_mat4x4_from_translation},
    {"MAT4X4_LOOKAT", math_mat4x4_lookat},
    {"MAT4X4_ORTHO", math_mat4x4_ortho},
    {"MAT4X4_PERSPECTIVE", math_mat4x4_perspective},
    {"MAT4X4_PERSPECTIVE_FOV", math_mat4x4_perspective_fov},
    {"DOT", math_dot},
    {"CROSS", math_cross},
    {"NORMALIZE", math_normalize},
    {"LENGTH_SQUARE", math_length_square},
    {"LENGTH", math_length},
    {"DISTANCE_SQUARE", math_distance_square},
    {"DISTANCE", math_distance},
    {"LERP", math_lerp},
    {"IDENTITY", math_identity},
    {"CONJUGATE", math_conjugate},
    {"TRANSPOSE", math_transpose},
    {"INVERSE", math_inverse},
    {"point_intersects_point", point_intersects_point},
    {"point_intersects_line", point_intersects_line},
    {"point_intersects_circle", point_intersects_circle},
    {"point_intersects_aabb", point_intersects_aabb},
    {"line_intersects_line", line_intersects_line},
    {"line_intersects_circle", line_intersects_circle},
    {"line_intersects_aabb", line_intersects_aabb},
    {"circle_intersects_circle", circle_intersects_circle},
    {"circle_intersects_aabb", circle_intersects_aabb},
    {"aabb_intersects_aabb", aabb_intersects_aabb},
};

}  // namespace

void use_lib_math(LMPInterpreter* p, bool) {
    lmp_set_calc_operator_add(p, math_add);
    lmp_set_calc_operator_sub(p, math_sub);
    lmp_set_calc_operator_mul(p, math_mul);
    lmp_set_calc_operator_div(p, math_div);
    lmp_set_calc_operator_neg(p, math_neg);
    lm_interpreter_t* s = lmp_get_interpreter(p);
    for (const MathFunction& function : math_functions) lm_register_func(s, function.name, function.native);
}
