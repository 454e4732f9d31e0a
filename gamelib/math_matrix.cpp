#include "math_matrix.h"

namespace mat {

namespace {

float component(const Vec4F& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }

// The determinant of the 3 × 3 minor of m without row r and column c.
float minor(const Mat4x4F& m, int r, int c) {
    int rows[3], cols[3];
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != r) rows[k++] = i;
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != c) cols[k++] = i;
    auto e = [&](int i, int j) { return m.m[4 * rows[i] + cols[j]]; };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// Subtracted from zero rather than negated: a zero cofactor stays +0, so
// the inverse of the identity is the identity to the last bit.
float cofactor(const Mat4x4F& m, int r, int c) { return (r + c) % 2 ? 0.0f - minor(m, r, c) : minor(m, r, c); }

}  // namespace

Mat4x4F zero() { return Mat4x4F{}; }

Mat4x4F identity() {
    Mat4x4F out{};
    for (int i = 0; i < 4; ++i) out.m[5 * i] = 1.0f;
    return out;
}

Mat4x4F multiply(const Mat4x4F& a, const Mat4x4F& b) {
    Mat4x4F out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[4 * r + k] * b.m[4 * k + c];
            out.m[4 * r + c] = sum;
        }
    return out;
}

Vec4F row_times(const Vec4F& v, const Mat4x4F& m) {
    float out[4];
    for (int j = 0; j < 4; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += component(v, k) * m.m[4 * k + j];
        out[j] = sum;
    }
    return Vec4F{out[0], out[1], out[2], out[3]};
}

Vec4F times_column(const Mat4x4F& m, const Vec4F& v) {
    float out[4];
    for (int i = 0; i < 4; ++i) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += m.m[4 * i + k] * component(v, k);
        out[i] = sum;
    }
    return Vec4F{out[0], out[1], out[2], out[3]};
}

Mat4x4F scale(const Mat4x4F& m, float s) {
    Mat4x4F out;
    for (int i = 0; i < 16; ++i) out.m[i] = m.m[i] * s;
    return out;
}

Mat4x4F negate(const Mat4x4F& m) {
    Mat4x4F out;
    for (int i = 0; i < 16; ++i) out.m[i] = -m.m[i];
    return out;
}

Mat4x4F transpose(const Mat4x4F& m) {
    Mat4x4F out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[4 * r + c] = m.m[4 * c + r];
    return out;
}

// The adjugate is the transposed matrix of cofactors; the determinant is
// expanded along the first row from the same cofactors.
Mat4x4F inverse(const Mat4x4F& m) {
    Mat4x4F adjugate;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) adjugate.m[4 * c + r] = cofactor(m, r, c);
    float det = 0.0f;
    for (int c = 0; c < 4; ++c) det += m.m[c] * adjugate.m[4 * c];
    for (float& e : adjugate.m) e /= det;
    return adjugate;
}

}  // namespace mat
