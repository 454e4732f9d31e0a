#pragma once
// Whether two flat shapes touch or overlap, in single precision. Shapes sit
// in a Vec4F: a point is (x, y), a segment (x1, y1, x2, y2) its end points,
// a circle (x, y, r) its centre and radius, and a box (x1, y1, x2, y2) two
// opposite corners in either order.
#include "complex_values.h"

namespace intersect {

// Both coordinates differ by less than 1.
bool point_point(const Vec4F& a, const Vec4F& b);
// Within the segment's bounding box and less than 1 above or below its
// line; every point of a vertical segment's box counts.
bool point_line(const Vec4F& p, const Vec4F& s);
bool point_circle(const Vec4F& p, const Vec4F& c);
bool point_aabb(const Vec4F& p, const Vec4F& b);
// Touching end points and overlapping collinear segments count.
bool line_line(const Vec4F& s, const Vec4F& t);
// The segment crosses the circle's border; one wholly inside does not, nor
// does one of (nearly) zero length.
bool line_circle(const Vec4F& s, const Vec4F& c);
// An end point inside the box, or a slanted segment entering it before its
// end.
bool line_aabb(const Vec4F& s, const Vec4F& b);
bool circle_circle(const Vec4F& a, const Vec4F& b);
bool circle_aabb(const Vec4F& c, const Vec4F& b);
// Boxes of whole widths, each covering the pixels from its min to min +
// width - 1: they meet when they share a pixel.
bool aabb_aabb(const Vec4F& a, const Vec4F& b);

}  // namespace intersect
