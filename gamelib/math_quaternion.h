#pragma once
// Quaternions in a Vec4F (x, y, z, w), w the scalar part; the identity
// rotation is (0, 0, 0, 1) and the rotation by θ about the unit axis u is
// (u sin(θ/2), cos(θ/2)). Matrices follow the row-vector convention of
// math_matrix.h, so p · to_matrix(q) rotates p by q. Nothing here
// normalises a quaternion unless it says so.
#include "complex_values.h"

namespace quat {

// The rotation of the upper-left 3 × 3 block of m; nothing tests that the
// block is a rotation.
Vec4F from_matrix(const Mat4x4F& m);
Mat4x4F to_matrix(const Vec4F& q);
Vec4F conjugate(const Vec4F& q);
// The conjugate over the squared norm.
Vec4F inverse(const Vec4F& q);
// The rotation about X by alpha first, then about Y by beta, then about Z
// by gamma.
Vec4F from_euler(float alpha, float beta, float gamma);
// The axis is taken as it is, not normalised.
Vec4F from_axis_angle(const Vec4F& axis, float angle);

}  // namespace quat
