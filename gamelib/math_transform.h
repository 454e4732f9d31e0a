#pragma once
// Rotation, scale, translation, view and projection matrices in the
// row-vector convention of math_matrix.h: each is the transpose of the
// textbook column-vector matrix. Angles are radians. Degenerate input
// raises nothing: it gives the IEEE results (infinities, NaN).
#include "complex_values.h"

namespace transform {

// Right-handed views look along -Z, left-handed ones along +Z.
enum class Hand { right, left };
// The depth range of clip space.
enum class Depth { zero_to_one, minus_one_to_one };

// The same rotation as quat::from_euler: about X by alpha, then Y by beta,
// then Z by gamma.
Mat4x4F euler(float alpha, float beta, float gamma);
// The axis is taken as it is, not normalised.
Mat4x4F axis_angle(const Vec4F& axis, float angle);
Mat4x4F scale(float x, float y, float z);
Mat4x4F translation(float x, float y, float z);
Mat4x4F look_at(const Vec4F& eye, const Vec4F& target, const Vec4F& up, Hand hand);
Mat4x4F ortho(float l, float r, float b, float t, float n, float f, Depth depth, Hand hand);
Mat4x4F frustum(float l, float r, float b, float t, float n, float f, Depth depth, Hand hand);
// A frustum centred on the view axis; fov is the horizontal angle when
// horizontal is set, else the vertical one.
Mat4x4F perspective_fov(float fov, float aspect, float n, float f, Depth depth, bool horizontal, Hand hand);

}  // namespace transform
