#pragma once
// Vector arithmetic in single precision. A Vec4F carries every vector kind;
// n says how many of its components take part (2, 3 or 4), and the results
// keep the extra components the constructors give: z = 0 for two, w = 1 for
// two or three.
#include "complex_values.h"

namespace vec {

// The extra components of an n-component vector set as the constructors
// set them, so that equal vectors have equal stored floats.
Vec4F shaped(Vec4F v, int n);

float dot(const Vec4F& a, const Vec4F& b, int n);
float length_square(const Vec4F& v, int n);
float length(const Vec4F& v, int n);
// Every used component over the length; a zero length gives NaN.
Vec4F normalize(const Vec4F& v, int n);
// The three-component cross product, w = 1.
Vec4F cross(const Vec4F& a, const Vec4F& b);
// a × (1 - t) + b × t on all four stored floats; t is not clamped.
Vec4F lerp(const Vec4F& a, const Vec4F& b, float t);

// Component-wise combinations over all four stored floats.
Vec4F add(const Vec4F& a, const Vec4F& b);
Vec4F sub(const Vec4F& a, const Vec4F& b);
Vec4F mul(const Vec4F& a, const Vec4F& b);
Vec4F div(const Vec4F& a, const Vec4F& b);
Vec4F scale(const Vec4F& v, float s);
Vec4F divided(const Vec4F& v, float s);
// s over each component.
Vec4F reciprocal_scaled(float s, const Vec4F& v);
Vec4F negate(const Vec4F& v);

}  // namespace vec
