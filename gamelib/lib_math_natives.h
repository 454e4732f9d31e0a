/*
 * Gives the interpreter one calling convention for the library's entry points. The operations and
 * intersection tests pop their arguments from the stack l, check the kinds only once the bracket
 * is closed, then push one value; a nonzero result from a pop stops them at once. The calculation
 * operators leave the stack discipline aside: they receive operands by pointer and fill the result
 * slot.
 */
#pragma once
// The math library's script functions and calculation operators, each
// defined in the file of its concept and registered by use_lib_math.
#include "lm_api.h"

// Vector and matrix operations.
int math_dot(lm_interpreter_t* s, void** l);
int math_cross(lm_interpreter_t* s, void** l);
int math_normalize(lm_interpreter_t* s, void** l);
int math_length_square(lm_interpreter_t* s, void** l);
int math_length(lm_interpreter_t* s, void** l);
int math_distance_square(lm_interpreter_t* s, void** l);
int math_distance(lm_interpreter_t* s, void** l);
// Pops t after the two vectors, so t is the last argument in the script call.
int math_lerp(lm_interpreter_t* s, void** l);
int math_conjugate(lm_interpreter_t* s, void** l);
int math_transpose(lm_interpreter_t* s, void** l);
int math_inverse(lm_interpreter_t* s, void** l);

// Transform builders.
int math_vec4_from_euler(lm_interpreter_t* s, void** l);
int math_vec4_from_axis_angle(lm_interpreter_t* s, void** l);
int math_mat4x4_from_euler(lm_interpreter_t* s, void** l);
int math_mat4x4_from_axis_angle(lm_interpreter_t* s, void** l);
int math_mat4x4_from_scale(lm_interpreter_t* s, void** l);
int math_mat4x4_from_translation(lm_interpreter_t* s, void** l);
int math_mat4x4_lookat(lm_interpreter_t* s, void** l);
int math_mat4x4_ortho(lm_interpreter_t* s, void** l);
int math_mat4x4_perspective(lm_interpreter_t* s, void** l);
int math_mat4x4_perspective_fov(lm_interpreter_t* s, void** l);

// Intersection tests.
int point_intersects_point(lm_interpreter_t* s, void** l);
// Argument order is fixed by the name: VEC2 then VEC4; swapped, the kinds mismatch and NIL is
// pushed.
int point_intersects_line(lm_interpreter_t* s, void** l);
int point_intersects_circle(lm_interpreter_t* s, void** l);
int point_intersects_aabb(lm_interpreter_t* s, void** l);
int line_intersects_line(lm_interpreter_t* s, void** l);
int line_intersects_circle(lm_interpreter_t* s, void** l);
int line_intersects_aabb(lm_interpreter_t* s, void** l);
int circle_intersects_circle(lm_interpreter_t* s, void** l);
int circle_intersects_aabb(lm_interpreter_t* s, void** l);
int aabb_intersects_aabb(lm_interpreter_t* s, void** l);

// Calculation operators: 0 with the result written, 3 to decline and leave
// the operands to the interpreter's own arithmetic.
int math_add(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result);
int math_sub(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result);
// Vectors of one kind multiply component by component; a VEC2 with a matrix is declined.
int math_mul(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result);
// A number may be divided by a vector, but a matrix on either side is declined.
int math_div(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result);
int math_neg(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right, lm_value_t* result);
