#include "math_intersect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace intersect {

namespace {

struct Box {
    float min_x, min_y, max_x, max_y;
};

Box box_of(float x1, float y1, float x2, float y2) {
    return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Box box_of(const Vec4F& corners) { return box_of(corners.x, corners.y, corners.z, corners.w); }

// The border counts; a coordinate that is not a number lies nowhere.
bool inside(const Box& b, float x, float y) { return b.min_x <= x && x <= b.max_x && b.min_y <= y && y <= b.max_y; }

float square(float v) { return v * v; }

struct Point {
    float x, y;
};

// The turn from p over q to r: 1 one way, -1 the other, 0 collinear.
int orientation(Point p, Point q, Point r) {
    float turn = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
    return turn > 0.0f ? 1 : (turn < 0.0f ? -1 : 0);
}

bool in_box_of(Point p, Point q, Point r) { return inside(box_of(p.x, p.y, q.x, q.y), r.x, r.y); }

// A crossing parameter of the segment counts when it lies on the segment.
bool on_segment(float t) { return 0.0f <= t && t <= 1.0f; }

// Where one axis of two boxes of whole widths meet: the centre of b within
// the span of positions at which b still shares a pixel with a.
bool axis_meets(float a1, float a2, float b1, float b2) {
    float a_min = std::min(a1, a2), b_min = std::min(b1, b2);
    float a_size = std::trunc(std::fabs(a2 - a1));
    float b_size = std::trunc(std::fabs(b2 - b1));
    float lo = a_min - b_size / 2.0f + 0.5f;
    float hi = a_min - b_size / 2.0f + a_size + b_size - 0.5f;
    if (hi < lo) std::swap(lo, hi);
    float centre = b_min + b_size / 2.0f;
    return lo <= centre && centre <= hi;
}

}  // namespace

bool point_point(const Vec4F& a, const Vec4F& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return -1.0f < dx && dx < 1.0f && -1.0f < dy && dy < 1.0f;
}

// On a vertical segment the slope is infinite and the height not a number,
// which no bound refuses: the bounding box alone decides there.
bool point_line(const Vec4F& p, const Vec4F& s) {
    if (!inside(box_of(s), p.x, p.y)) return false;
    float slope = (s.w - s.y) / (s.z - s.x);
    float offset = s.y - slope * s.x;
    float above = p.y - (slope * p.x + offset);
    return !(above <= -1.0f || above >= 1.0f);
}

bool point_circle(const Vec4F& p, const Vec4F& c) {
    return square(p.x - c.x) + square(p.y - c.y) <= square(c.z);
}

bool point_aabb(const Vec4F& p, const Vec4F& b) { return inside(box_of(b), p.x, p.y); }

bool line_line(const Vec4F& s, const Vec4F& t) {
    Point p1{s.x, s.y}, q1{s.z, s.w}, p2{t.x, t.y}, q2{t.z, t.w};
    int o1 = orientation(p1, q1, p2), o2 = orientation(p1, q1, q2);
    int o3 = orientation(p2, q2, p1), o4 = orientation(p2, q2, q1);
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && in_box_of(p1, q1, p2)) || (o2 == 0 && in_box_of(p1, q1, q2)) ||
           (o3 == 0 && in_box_of(p2, q2, p1)) || (o4 == 0 && in_box_of(p2, q2, q1));
}

bool line_circle(const Vec4F& s, const Vec4F& c) {
    float dx = s.z - s.x, dy = s.w - s.y;
    float a = dx * dx + dy * dy;
    if (a <= FLT_EPSILON) return false;
    float fx = s.x - c.x, fy = s.y - c.y;
    float b = 2.0f * (dx * fx + dy * fy);
    float k = fx * fx + fy * fy - c.z * c.z;
    float disc = b * b - 4.0f * a * k;
    if (disc < 0.0f) return false;
    if (disc == 0.0f) return on_segment(-b / (2.0f * a));
    double root = std::sqrt((double)disc);
    float t1 = (float)((-b + root) / (2.0f * a));
    float t2 = (float)((-b - root) / (2.0f * a));
    return on_segment(t1) || on_segment(t2);
}

// A slab test along the segment's unit direction. An axis the segment does
// not move along has an inverse of 0, so a horizontal or vertical segment
// meets the box only through its end points.
bool line_aabb(const Vec4F& s, const Vec4F& b) {
    Box box = box_of(b);
    if (inside(box, s.x, s.y) || inside(box, s.z, s.w)) return true;
    float dx = s.z - s.x, dy = s.w - s.y;
    float len = std::sqrt(dx * dx + dy * dy);
    float ux = dx / len, uy = dy / len;
    float inv_x = ux != 0.0f ? 1.0f / ux : 0.0f;
    float inv_y = uy != 0.0f ? 1.0f / uy : 0.0f;
    float t1 = (box.min_x - s.x) * inv_x, t2 = (box.max_x - s.x) * inv_x;
    float t3 = (box.min_y - s.y) * inv_y, t4 = (box.max_y - s.y) * inv_y;
    float t_max = std::min(std::max(t3, t4), std::max(t1, t2));
    float t_min = std::max(std::min(t3, t4), std::min(t1, t2));
    if (t_max < 0.0f || t_min > t_max) return false;
    float t = t_min < 0.0f ? t_max : t_min;
    return t > 0.0f && square(s.x - s.z) + square(s.y - s.w) > t * t;
}

bool circle_circle(const Vec4F& a, const Vec4F& b) {
    return square(a.z + b.z) >= square(a.x - b.x) + square(a.y - b.y);
}

bool circle_aabb(const Vec4F& c, const Vec4F& b) {
    Box box = box_of(b);
    float qx = box.min_x > c.x ? box.min_x : std::min(box.max_x, c.x);
    float qy = box.min_y > c.y ? box.min_y : std::min(box.max_y, c.y);
    return square(c.x - qx) + square(c.y - qy) <= square(c.z);
}

bool aabb_aabb(const Vec4F& a, const Vec4F& b) {
    return axis_meets(a.x, a.z, b.x, b.z) && axis_meets(a.y, a.w, b.y, b.w);
}

}  // namespace intersect
