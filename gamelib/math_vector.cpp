/*
 * Does the arithmetic on the four floats of a Vec4F in two ways. Functions that take n read only
 * the first n components, through at, while the component-wise ones run over all four, through zip
 * or written out. The latter therefore also change the unused components, and shaped puts those
 * back to their fixed values.
 */
#include "math_vector.h"

#include <cmath>

namespace vec {

namespace {

float& at(Vec4F& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }
float at(const Vec4F& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }

template <typename Op>
Vec4F zip(const Vec4F& a, const Vec4F& b, Op op) {
    return Vec4F{op(a.x, b.x), op(a.y, b.y), op(a.z, b.z), op(a.w, b.w)};
}

}  // namespace

// With n = 2, (3, 4, 9, 9) becomes (3, 4, 0, 1); with n = 4 nothing changes.
Vec4F shaped(Vec4F v, int n) {
    if (n < 3) v.z = 0.0f;
    if (n < 4) v.w = 1.0f;
    return v;
}

float dot(const Vec4F& a, const Vec4F& b, int n) {
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) sum += at(a, i) * at(b, i);
    return sum;
}

float length_square(const Vec4F& v, int n) { return dot(v, v, n); }

float length(const Vec4F& v, int n) { return std::sqrt(length_square(v, n)); }

Vec4F normalize(const Vec4F& v, int n) {
    float l = length(v, n);
    // Sets the unused components first, as the loop writes only the first n: (3, 4) has length 5
    // and gives (0.6, 0.8, 0, 1).
    Vec4F out = shaped(v, n);
    for (int i = 0; i < n; ++i) at(out, i) = at(v, i) / l;
    return out;
}

Vec4F cross(const Vec4F& a, const Vec4F& b) {
    return Vec4F{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 1.0f};
}

Vec4F lerp(const Vec4F& a, const Vec4F& b, float t) {
    float keep = 1.0f - t;
    return zip(a, b, [keep, t](float p, float q) { return p * keep + q * t; });
}

Vec4F add(const Vec4F& a, const Vec4F& b) {
    return zip(a, b, [](float p, float q) { return p + q; });
}

// Two vectors with w = 1 give w = 0 here, so the result needs shaped before it is compared or
// stored as a shorter vector.
Vec4F sub(const Vec4F& a, const Vec4F& b) {
    return zip(a, b, [](float p, float q) { return p - q; });
}

Vec4F mul(const Vec4F& a, const Vec4F& b) {
    return zip(a, b, [](float p, float q) { return p * q; });
}

// For two-component vectors the stored z is 0 / 0, which is NaN until shaped resets it.
Vec4F div(const Vec4F& a, const Vec4F& b) {
    return zip(a, b, [](float p, float q) { return p / q; });
}

Vec4F scale(const Vec4F& v, float s) { return Vec4F{v.x * s, v.y * s, v.z * s, v.w * s}; }

Vec4F divided(const Vec4F& v, float s) { return Vec4F{v.x / s, v.y / s, v.z / s, v.w / s}; }

Vec4F reciprocal_scaled(float s, const Vec4F& v) { return Vec4F{s / v.x, s / v.y, s / v.z, s / v.w}; }

Vec4F negate(const Vec4F& v) { return Vec4F{-v.x, -v.y, -v.z, -v.w}; }

}  // namespace vec
