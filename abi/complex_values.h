#pragma once
// The colour, vector and matrix records that the drawing, math and driver
// code and the plugins exchange; scripts see them as the stacked values of
// the complex library. Plain layouts: plugins pass them by pointer.
#include <cstdint>

struct Color4B {
    std::uint8_t r, g, b, a;
};

// Plain pairs and triples: tile-map offsets, curve and polygon points, and
// image rotations (centre x, centre y as fractions, angle in degrees).
struct Vec2I {
    int x = 0, y = 0;
};

struct Vec4I {
    std::int32_t x = 0, y = 0, z = 0, w = 0;
};

struct Vec2F {
    float x = 0.0f, y = 0.0f;
};

struct Vec3F {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Carries all three script vector kinds; a two- or three-component vector
// uses the first floats.
struct Vec4F {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// Sixteen floats, element 0 first; also carries 3 × 3 matrices in elements
// 0-2, 4-6 and 8-10.
struct Mat4x4F {
    float m[16];
};
