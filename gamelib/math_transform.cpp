/*
 * Builds each matrix by value from plain floats, row by row, so that elements 12 to 14 form the
 * row that moves a point. Rotations and views are written out element by element, scale and
 * translation patch an identity, and the projections fill a zero matrix. perspective_fov only
 * works out a window on the near plane and hands it to frustum, so the two share their depth and
 * handedness rules.
 */
#include "math_transform.h"

#include <cmath>

#include "math_matrix.h"
#include "math_vector.h"

namespace transform {

Mat4x4F euler(float alpha, float beta, float gamma) {
    float sa = std::sin(alpha), ca = std::cos(alpha);
    float sb = std::sin(beta), cb = std::cos(beta);
    float sg = std::sin(gamma), cg = std::cos(gamma);
    return Mat4x4F{{
        cb * cg, cb * sg, -sb, 0.0f,
        sa * sb * cg - ca * sg, sa * sb * sg + ca * cg, sa * cb, 0.0f,
        ca * sb * cg + sa * sg, ca * sb * sg - sa * cg, ca * cb, 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f,
    }};
}

// Rodrigues' formula, a rotation only for a unit axis: (0, 0, 2) by π/2 has t = 1 and c = 0, so
// the Z diagonal becomes 4 instead of 1.
Mat4x4F axis_angle(const Vec4F& axis, float angle) {
    float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    return Mat4x4F{{
        x * x * t + c, x * y * t + z * s, x * z * t - y * s, 0.0f,
        x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0.0f,
        x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f,
    }};
}

namespace {

// The identity with the elements at[0], at[1] and at[2] set to x, y and z.
Mat4x4F identity_with(const int (&at)[3], float x, float y, float z) {
    Mat4x4F out = mat::identity();
    out.m[at[0]] = x;
    out.m[at[1]] = y;
    out.m[at[2]] = z;
    return out;
}

}  // namespace

Mat4x4F scale(float x, float y, float z) { return identity_with({0, 5, 10}, x, y, z); }

Mat4x4F translation(float x, float y, float z) { return identity_with({12, 13, 14}, x, y, z); }

// The camera's axes X, Y and Z become the columns, so that p · M gives the
// point in camera space.
Mat4x4F look_at(const Vec4F& eye, const Vec4F& target, const Vec4F& up, Hand hand) {
    Vec4F forward = vec::normalize(vec::sub(target, eye), 3);
    Vec4F z = hand == Hand::left ? forward : vec::negate(forward);
    // An up vector parallel to the view line makes this cross product zero, and normalising it
    // gives NaN.
    Vec4F x = vec::normalize(vec::cross(up, z), 3);
    // Already of unit length, as z and x are perpendicular unit vectors.
    Vec4F y = vec::cross(z, x);
    return Mat4x4F{{
        x.x, y.x, z.x, 0.0f,
        x.y, y.y, z.y, 0.0f,
        x.z, y.z, z.z, 0.0f,
        -vec::dot(x, eye, 3), -vec::dot(y, eye, 3), -vec::dot(z, eye, 3), 1.0f,
    }};
}

Mat4x4F ortho(float l, float r, float b, float t, float n, float f, Depth depth, Hand hand) {
    Mat4x4F out = mat::zero();
    // Points in view have z from n to f when left-handed but from -n to -f when right-handed; the
    // sign makes depth grow with distance in both.
    float toward = hand == Hand::left ? 1.0f : -1.0f;
    out.m[0] = 2.0f / (r - l);
    out.m[5] = 2.0f / (t - b);
    out.m[12] = -(r + l) / (r - l);
    out.m[13] = -(t + b) / (t - b);
    out.m[15] = 1.0f;
    if (depth == Depth::minus_one_to_one) {
        out.m[10] = toward * 2.0f / (f - n);
        out.m[14] = -(f + n) / (f - n);
    } else {
        out.m[10] = toward * 1.0f / (f - n);
        out.m[14] = -n / (f - n);
    }
    return out;
}

Mat4x4F frustum(float l, float r, float b, float t, float n, float f, Depth depth, Hand hand) {
    Mat4x4F out = mat::zero();
    float g = hand == Hand::left ? -1.0f : 1.0f;
    out.m[0] = 2.0f * n / (r - l);
    out.m[5] = 2.0f * n / (t - b);
    out.m[8] = g * (r + l) / (r - l);
    out.m[9] = g * (t + b) / (t - b);
    // Makes the clip-space w the distance along the view direction, by which the perspective
    // divide shrinks far points.
    out.m[11] = -g;
    if (depth == Depth::minus_one_to_one) {
        out.m[10] = -g * (f + n) / (f - n);
        out.m[14] = -2.0f * f * n / (f - n);
    } else {
        // With n = 1 and f = 3, left-handed, these are 1.5 and -1.5: z = 3 gives 3, which over w =
        // 3 is depth 1.
        out.m[10] = -g * f / (f - n);
        out.m[14] = -f * n / (f - n);
    }
    return out;
}

Mat4x4F perspective_fov(float fov, float aspect, float n, float f, Depth depth, bool horizontal, Hand hand) {
    // The near window's full extent on the side fov measures: fov π/2 and n = 1 give 2, so an
    // aspect of 2 makes it 4 × 2, or 2 × 1 when horizontal.
    float side = 2.0f * n * std::tan(fov / 2.0f);
    float w = horizontal ? side : aspect * side;
    float h = horizontal ? side / aspect : side;
    return frustum(-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f, n, f, depth, hand);
}

}  // namespace transform
