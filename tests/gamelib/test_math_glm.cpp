// The math library's matrices and quaternions against GLM. Ours are the
// transposes of the textbook column-vector matrices, stored row by row;
// GLM keeps the textbook ones column by column. So element (r, c) of ours
// is GLM's column r, row c, and the two store the same sixteen floats in the
// same order: the comparison reads ours.m[4r + c] against theirs[r][c].
#include <gtest/gtest.h>

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/mat4x4.hpp>

#include "math_matrix.h"
#include "math_quaternion.h"
#include "math_transform.h"

namespace {

using transform::Depth;
using transform::Hand;

constexpr float tolerance = 1e-5f;

// Absolute near 0, relative for large elements (projection depth terms).
void expect_same(const Mat4x4F& ours, const glm::mat4& theirs, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float want = theirs[r][c];
            EXPECT_NEAR(ours.m[4 * r + c], want, tolerance * std::max(1.0f, std::fabs(want)))
                << what << ": element (" << r << ", " << c << ")";
        }
}

// A quaternion and its negation are the same rotation.
void expect_same_rotation(const Vec4F& ours, const glm::quat& theirs, const std::string& what) {
    float sign = ours.x * theirs.x + ours.y * theirs.y + ours.z * theirs.z + ours.w * theirs.w < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(ours.x, sign * theirs.x, tolerance) << what;
    EXPECT_NEAR(ours.y, sign * theirs.y, tolerance) << what;
    EXPECT_NEAR(ours.z, sign * theirs.z, tolerance) << what;
    EXPECT_NEAR(ours.w, sign * theirs.w, tolerance) << what;
}

Vec4F v3(float x, float y, float z) { return Vec4F{x, y, z, 1.0f}; }

glm::vec3 g3(const Vec4F& v) { return glm::vec3(v.x, v.y, v.z); }

struct Box {
    float l, r, b, t, n, f;
};

const Box boxes[] = {
    {-1, 1, -1, 1, 1, 100},
    {0, 160, 128, 0, -1, 1},
    {-2.5f, 4, -1.5f, 3, 0.1f, 50},
    {-0.4f, 0.3f, -0.25f, 0.2f, 0.5f, 1000},
};

struct Convention {
    Hand hand;
    Depth depth;
    const char* name;
};

const Convention conventions[] = {
    {Hand::right, Depth::minus_one_to_one, "rh -1..1"},
    {Hand::right, Depth::zero_to_one, "rh 0..1"},
    {Hand::left, Depth::minus_one_to_one, "lh -1..1"},
    {Hand::left, Depth::zero_to_one, "lh 0..1"},
};

glm::mat4 glm_ortho(const Box& x, const Convention& c) {
    if (c.hand == Hand::right)
        return c.depth == Depth::minus_one_to_one ? glm::orthoRH_NO(x.l, x.r, x.b, x.t, x.n, x.f)
                                                  : glm::orthoRH_ZO(x.l, x.r, x.b, x.t, x.n, x.f);
    return c.depth == Depth::minus_one_to_one ? glm::orthoLH_NO(x.l, x.r, x.b, x.t, x.n, x.f)
                                              : glm::orthoLH_ZO(x.l, x.r, x.b, x.t, x.n, x.f);
}

// A left-handed frustum is the right-handed one applied after mirroring Z.
// GLM 0.9.9's own frustumLH keeps the right-handed sign of its off-centre
// terms, which sends the left and right planes of an off-centre frustum
// elsewhere than -1 and 1, so it cannot serve as the oracle there.
glm::mat4 glm_frustum(const Box& x, const Convention& c) {
    glm::mat4 rh = c.depth == Depth::minus_one_to_one ? glm::frustumRH_NO(x.l, x.r, x.b, x.t, x.n, x.f)
                                                      : glm::frustumRH_ZO(x.l, x.r, x.b, x.t, x.n, x.f);
    return c.hand == Hand::right ? rh : glm::scale(rh, glm::vec3(1, 1, -1));
}

glm::mat4 glm_perspective(float fovy, float aspect, float n, float f, const Convention& c) {
    if (c.hand == Hand::right)
        return c.depth == Depth::minus_one_to_one ? glm::perspectiveRH_NO(fovy, aspect, n, f)
                                                  : glm::perspectiveRH_ZO(fovy, aspect, n, f);
    return c.depth == Depth::minus_one_to_one ? glm::perspectiveLH_NO(fovy, aspect, n, f)
                                              : glm::perspectiveLH_ZO(fovy, aspect, n, f);
}

TEST(MathAgainstGlm, LookAt) {
    struct Case {
        Vec4F eye, target, up;
    } cases[] = {
        {v3(0, 0, 5), v3(0, 0, 0), v3(0, 1, 0)},
        {v3(3, 4, -2), v3(-1, 0.5f, 7), v3(0, 1, 0)},
        {v3(-10, 2, 3), v3(1, 1, 1), v3(0.3f, 0.9f, -0.1f)},
        {v3(1, 2, 3), v3(1, -5, 3.5f), v3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        expect_same(transform::look_at(c.eye, c.target, c.up, Hand::right),
                    glm::lookAtRH(g3(c.eye), g3(c.target), g3(c.up)), "look-at rh");
        expect_same(transform::look_at(c.eye, c.target, c.up, Hand::left),
                    glm::lookAtLH(g3(c.eye), g3(c.target), g3(c.up)), "look-at lh");
    }
}

TEST(MathAgainstGlm, OrthographicAndFrustum) {
    for (const Box& x : boxes)
        for (const Convention& c : conventions) {
            expect_same(transform::ortho(x.l, x.r, x.b, x.t, x.n, x.f, c.depth, c.hand), glm_ortho(x, c),
                        std::string("ortho ") + c.name);
            expect_same(transform::frustum(x.l, x.r, x.b, x.t, x.n, x.f, c.depth, c.hand), glm_frustum(x, c),
                        std::string("frustum ") + c.name);
        }
}

// Independent of any oracle: the near plane's corner (l, b) and the far
// plane's corner seen through (r, t) land on the corners of the clip
// volume, in either handedness.
TEST(MathTransforms, FrustumMapsItsCornersToTheClipVolume) {
    for (const Box& x : boxes)
        for (const Convention& c : conventions) {
            if (x.n <= 0) continue;
            Mat4x4F m = transform::frustum(x.l, x.r, x.b, x.t, x.n, x.f, c.depth, c.hand);
            float ahead = c.hand == Hand::left ? 1.0f : -1.0f;
            Vec4F near_corner = mat::row_times(Vec4F{x.l, x.b, ahead * x.n, 1}, m);
            float widen = x.f / x.n;
            Vec4F far_corner = mat::row_times(Vec4F{x.r * widen, x.t * widen, ahead * x.f, 1}, m);
            float near_depth = c.depth == Depth::minus_one_to_one ? -1.0f : 0.0f;
            EXPECT_NEAR(near_corner.x / near_corner.w, -1.0f, 1e-4f) << c.name;
            EXPECT_NEAR(near_corner.y / near_corner.w, -1.0f, 1e-4f) << c.name;
            EXPECT_NEAR(near_corner.z / near_corner.w, near_depth, 1e-4f) << c.name;
            EXPECT_NEAR(far_corner.x / far_corner.w, 1.0f, 1e-4f) << c.name;
            EXPECT_NEAR(far_corner.y / far_corner.w, 1.0f, 1e-4f) << c.name;
            EXPECT_NEAR(far_corner.z / far_corner.w, 1.0f, 1e-4f) << c.name;
        }
}

// GLM's perspective takes the vertical angle; a horizontal angle h is the
// vertical angle 2 atan(tan(h / 2) / aspect).
TEST(MathAgainstGlm, PerspectiveFieldOfView) {
    struct Case {
        float fov, aspect, n, f;
    } cases[] = {{1.5707964f, 2, 1, 100}, {0.8f, 1.3333f, 0.1f, 500}, {2.2f, 0.5f, 2, 3}};
    for (const Case& x : cases)
        for (const Convention& c : conventions) {
            expect_same(transform::perspective_fov(x.fov, x.aspect, x.n, x.f, c.depth, false, c.hand),
                        glm_perspective(x.fov, x.aspect, x.n, x.f, c), std::string("vertical ") + c.name);
            float vertical = 2.0f * std::atan(std::tan(x.fov / 2.0f) / x.aspect);
            expect_same(transform::perspective_fov(x.fov, x.aspect, x.n, x.f, c.depth, true, c.hand),
                        glm_perspective(vertical, x.aspect, x.n, x.f, c), std::string("horizontal ") + c.name);
        }
}

TEST(MathAgainstGlm, Inverse) {
    Mat4x4F view = transform::look_at(v3(3, 4, -2), v3(-1, 0.5f, 7), v3(0, 1, 0), Hand::right);
    Mat4x4F model = mat::multiply(transform::scale(2, 0.5f, 3),
                                  mat::multiply(transform::euler(0.3f, -1.1f, 2.0f), transform::translation(5, -6, 7)));
    const Mat4x4F cases[] = {
        mat::identity(),
        view,
        model,
        mat::multiply(model, view),
        transform::frustum(-1, 1, -0.75f, 0.75f, 1, 100, Depth::minus_one_to_one, Hand::right),
        Mat4x4F{{2, 1, 0, 3, -1, 4, 2, 0, 0.5f, 0, 3, 1, 1, 2, -1, 5}},
    };
    for (const Mat4x4F& m : cases) {
        glm::mat4 theirs;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) theirs[r][c] = m.m[4 * r + c];
        expect_same(mat::inverse(m), glm::inverse(theirs), "inverse");
    }
}

// Unit quaternions, among them half turns, whose matrices have a negative
// trace and go through the largest-diagonal branch.
TEST(MathAgainstGlm, QuaternionMatrixRoundTrip) {
    struct Case {
        Vec4F axis;
        float angle;
    } cases[] = {
        {v3(0, 0, 1), 0.0f},         {v3(1, 0, 0), 0.7f},   {v3(0, 1, 0), -2.5f},
        {v3(0.6f, 0, 0.8f), 1.9f},   {v3(1, 0, 0), 3.14159265f}, {v3(0, 1, 0), 3.14159265f},
        {v3(0, 0, 1), 3.14159265f},  {v3(0.48f, 0.6f, 0.64f), 3.0f},
    };
    for (const Case& c : cases) {
        Vec4F q = quat::from_axis_angle(c.axis, c.angle);
        glm::quat theirs = glm::angleAxis(c.angle, g3(c.axis));
        expect_same_rotation(q, theirs, "axis-angle quaternion");
        Mat4x4F m = quat::to_matrix(q);
        expect_same(m, glm::mat4_cast(theirs), "matrix of a quaternion");
        expect_same(transform::axis_angle(c.axis, c.angle), glm::rotate(glm::mat4(1.0f), c.angle, g3(c.axis)),
                    "axis-angle matrix");
        expect_same_rotation(quat::from_matrix(m), glm::quat_cast(glm::mat4_cast(theirs)), "quaternion of a matrix");
        expect_same_rotation(quat::from_matrix(m), theirs, "round trip");
    }
}

TEST(MathAgainstGlm, EulerAngles) {
    const float angles[][3] = {{0, 0, 0}, {0.3f, -1.1f, 2.0f}, {1.5f, 0.2f, -0.7f}, {-2.9f, 1.4f, 3.1f}};
    for (const auto& a : angles) {
        expect_same_rotation(quat::from_euler(a[0], a[1], a[2]), glm::quat(glm::vec3(a[0], a[1], a[2])),
                             "Euler quaternion");
        expect_same(transform::euler(a[0], a[1], a[2]), glm::eulerAngleZYX(a[2], a[1], a[0]), "Euler matrix");
        expect_same(quat::to_matrix(quat::from_euler(a[0], a[1], a[2])), glm::eulerAngleZYX(a[2], a[1], a[0]),
                    "Euler quaternion's matrix");
    }
}

}  // namespace
