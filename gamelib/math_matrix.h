#pragma once
// 4 × 4 matrix arithmetic in single precision. Elements are row-major
// (element (r, c) at 4r + c) and vectors are rows: a point p becomes p · M,
// a translation sits in elements 12, 13 and 14, and in A · B the transform
// A applies first. Every result is computed from operands read before any
// element is written, so an operand may be the result too.
#include "complex_values.h"

namespace mat {

Mat4x4F zero();
Mat4x4F identity();
// Σk a(r, k) · b(k, c).
Mat4x4F multiply(const Mat4x4F& a, const Mat4x4F& b);
// The row vector v times m: component j = Σk v_k · m(k, j).
Vec4F row_times(const Vec4F& v, const Mat4x4F& m);
// m times the column vector v: component i = Σk m(i, k) · v_k.
Vec4F times_column(const Mat4x4F& m, const Vec4F& v);
Mat4x4F scale(const Mat4x4F& m, float s);
Mat4x4F negate(const Mat4x4F& m);
Mat4x4F transpose(const Mat4x4F& m);
// The adjugate divided by the determinant, element by element; a singular
// matrix gives non-finite elements.
Mat4x4F inverse(const Mat4x4F& m);

}  // namespace mat
