/*
 * Converts rotations between quaternions (x, y, z, w) and row-vector matrices, and builds them
 * from angles. Nothing here normalizes its input, so unit length is the caller's concern. The sign
 * conventions of both directions must change together, or a round trip would reverse the rotation.
 */
#include "math_quaternion.h"

#include <cmath>

namespace quat {

namespace {

// The trace is negative: the largest diagonal element i gives the best
// conditioned square root, and j, k follow it cyclically.
Vec4F from_matrix_by_diagonal(const float* m) {
    const float d[3] = {m[0], m[5], m[10]};
    // For a half turn about x the diagonal is (1, -1, -1): i = 0, s = 2, and the result is (1, 0,
    // 0, 0).
    int i = m[0] > m[5] ? (m[10] > m[0] ? 2 : 0) : (m[5] <= m[10] ? 2 : 1);
    int j = (i + 1) % 3;
    int k = (j + 1) % 3;
    float q[3];
    float s = std::sqrt(d[i] - d[j] - d[k] + 1.0f);
    q[i] = 0.5f * s;
    float f = 0.25f / q[i];
    q[j] = (m[4 * i + j] + m[4 * j + i]) * f;
    q[k] = (m[4 * i + k] + m[4 * k + i]) * f;
    float w = (m[4 * j + k] - m[4 * k + j]) * f;
    return Vec4F{q[0], q[1], q[2], w};
}

}  // namespace

Vec4F from_matrix(const Mat4x4F& matrix) {
    const float* m = matrix.m;
    float trace = m[0] + m[5] + m[10];
    // Written negated so that a NaN trace also leaves here; past it, w is at least 0.5 and the
    // division is well defined.
    if (!(trace >= 0.0f)) return from_matrix_by_diagonal(m);
    float w = 0.5f * std::sqrt(trace + 1.0f);
    float f = 0.25f / w;
    return Vec4F{(m[6] - m[9]) * f, (m[8] - m[2]) * f, (m[1] - m[4]) * f, w};
}

Mat4x4F to_matrix(const Vec4F& q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    // With z = w = √½, element 1 is 1, so the row (1, 0, 0) turns into (0, 1, 0).
    return Mat4x4F{{
        1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y, 0.0f,
        2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x, 0.0f,
        2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f,
    }};
}

Vec4F conjugate(const Vec4F& q) { return Vec4F{-q.x, -q.y, -q.z, q.w}; }

// Dividing by the squared length makes (0, 0, 0, 2) give (0, 0, 0, 0.5); a zero quaternion gives
// NaN.
Vec4F inverse(const Vec4F& q) {
    float n = 1.0f / (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Vec4F{-q.x * n, -q.y * n, -q.z * n, q.w * n};
}

// Radians; alpha turns about x first, then beta about y, then gamma about z.
Vec4F from_euler(float alpha, float beta, float gamma) {
    float sa = std::sin(alpha / 2.0f), ca = std::cos(alpha / 2.0f);
    float sb = std::sin(beta / 2.0f), cb = std::cos(beta / 2.0f);
    float sg = std::sin(gamma / 2.0f), cg = std::cos(gamma / 2.0f);
    return Vec4F{
        sa * cb * cg - ca * sb * sg,
        ca * sb * cg + sa * cb * sg,
        ca * cb * sg - sa * sb * cg,
        ca * cb * cg + sa * sb * sg,
    };
}

Vec4F from_axis_angle(const Vec4F& axis, float angle) {
    float s = std::sin(angle / 2.0f), c = std::cos(angle / 2.0f);
    return Vec4F{axis.x * s, axis.y * s, axis.z * s, c};
}

}  // namespace quat
