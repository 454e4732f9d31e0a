' Flat intersection tests, one case a line: the test, its shapes, then the
' result (1 they touch or overlap, 0 they do not). Points are VEC2,
' circles VEC3 (x, y, r), segments and boxes VEC4 (x1, y1, x2, y2).
DEF case(name, result)
  PRINT name, ": ", result, " ", TYPE(result);
ENDDEF
' points meet when both coordinates differ by less than 1
case("point (0, 0) point (0.9, -0.9)", point_intersects_point(VEC2(0, 0), VEC2(0.9, -0.9)))
case("point (0, 0) point (1, 0)", point_intersects_point(VEC2(0, 0), VEC2(1, 0)))
case("point (0, 0) point (-0.5, 1)", point_intersects_point(VEC2(0, 0), VEC2(-0.5, 1)))
' a point on a segment: inside its bounding box and less than 1 off its line
case("point (5, 5) line (0, 0)-(10, 10)", point_intersects_line(VEC2(5, 5), VEC4(0, 0, 10, 10)))
case("point (5, 6) line (0, 0)-(10, 10)", point_intersects_line(VEC2(5, 6), VEC4(0, 0, 10, 10)))
case("point (5, 5.9) line (0, 0)-(10, 10)", point_intersects_line(VEC2(5, 5.9), VEC4(0, 0, 10, 10)))
case("point (11, 11) line (0, 0)-(10, 10)", point_intersects_line(VEC2(11, 11), VEC4(0, 0, 10, 10)))
case("point (10, 10) line (0, 0)-(10, 10)", point_intersects_line(VEC2(10, 10), VEC4(0, 0, 10, 10)))
case("point (3, 7) line (3, 0)-(3, 10)", point_intersects_line(VEC2(3, 7), VEC4(3, 0, 3, 10)))
case("point (3, 11) line (3, 0)-(3, 10)", point_intersects_line(VEC2(3, 11), VEC4(3, 0, 3, 10)))
case("point (0, 7) line (0, 10)-(0, 0)", point_intersects_line(VEC2(0, 7), VEC4(0, 10, 0, 0)))
case("point (2, 2) line (2, 2)-(2, 2)", point_intersects_line(VEC2(2, 2), VEC4(2, 2, 2, 2)))
' a point in a circle or on its border
case("point (3, 4) circle (0, 0) r 5", point_intersects_circle(VEC2(3, 4), VEC3(0, 0, 5)))
case("point (3, 4.1) circle (0, 0) r 5", point_intersects_circle(VEC2(3, 4.1), VEC3(0, 0, 5)))
case("point (0, 0) circle (0, 0) r 0", point_intersects_circle(VEC2(0, 0), VEC3(0, 0, 0)))
' a point in a box given by corners in either order, border included
case("point (10, 5) box (10, 0)-(0, 10)", point_intersects_aabb(VEC2(10, 5), VEC4(10, 0, 0, 10)))
case("point (10.01, 5) box (10, 0)-(0, 10)", point_intersects_aabb(VEC2(10.01, 5), VEC4(10, 0, 0, 10)))
case("point (5, -1) box (0, 10)-(10, 0)", point_intersects_aabb(VEC2(5, -1), VEC4(0, 10, 10, 0)))
UNPACK(NORMALIZE(VEC2(0, 0)), nan)
case("point (nan, 5) box (0, 0)-(10, 10)", point_intersects_aabb(VEC2(nan, 5), VEC4(0, 0, 10, 10)))
' segments: crossing, touching end points and overlapping collinear ones count
case("line (0, 0)-(10, 10) line (0, 10)-(10, 0)", line_intersects_line(VEC4(0, 0, 10, 10), VEC4(0, 10, 10, 0)))
case("line (0, 0)-(5, 0) line (5, 0)-(9, 0)", line_intersects_line(VEC4(0, 0, 5, 0), VEC4(5, 0, 9, 0)))
case("line (0, 0)-(4, 0) line (5, 0)-(9, 0)", line_intersects_line(VEC4(0, 0, 4, 0), VEC4(5, 0, 9, 0)))
case("line (0, 0)-(6, 0) line (3, 0)-(9, 0)", line_intersects_line(VEC4(0, 0, 6, 0), VEC4(3, 0, 9, 0)))
case("line (0, 0)-(10, 0) line (5, 0)-(5, 5)", line_intersects_line(VEC4(0, 0, 10, 0), VEC4(5, 0, 5, 5)))
case("line (0, 0)-(10, 0) line (5, 1)-(5, 5)", line_intersects_line(VEC4(0, 0, 10, 0), VEC4(5, 1, 5, 5)))
case("line (0, 0)-(1, 1) line (2, 2)-(3, 3)", line_intersects_line(VEC4(0, 0, 1, 1), VEC4(2, 2, 3, 3)))
' a segment crossing a circle's border; one wholly inside, or of zero
' length, does not count
case("line (-10, 0)-(10, 0) circle (0, 0) r 5", line_intersects_circle(VEC4(-10, 0, 10, 0), VEC3(0, 0, 5)))
case("line (-1, 0)-(1, 0) circle (0, 0) r 5", line_intersects_circle(VEC4(-1, 0, 1, 0), VEC3(0, 0, 5)))
case("line (5, 5)-(5, 5) circle (0, 0) r 5", line_intersects_circle(VEC4(5, 5, 5, 5), VEC3(0, 0, 5)))
case("line (0, 0)-(10, 0) circle (0, 0) r 5", line_intersects_circle(VEC4(0, 0, 10, 0), VEC3(0, 0, 5)))
case("line (-10, 5)-(10, 5) circle (0, 0) r 5", line_intersects_circle(VEC4(-10, 5, 10, 5), VEC3(0, 0, 5)))
case("line (-10, 6)-(10, 6) circle (0, 0) r 5", line_intersects_circle(VEC4(-10, 6, 10, 6), VEC3(0, 0, 5)))
case("line (6, 0)-(10, 0) circle (0, 0) r 5", line_intersects_circle(VEC4(6, 0, 10, 0), VEC3(0, 0, 5)))
' a segment and a box: an end point inside, or a slanted segment entering
' it before its end; a horizontal or vertical one only through its ends
case("line (-5, 5)-(15, 5) box (0, 0)-(10, 10)", line_intersects_aabb(VEC4(-5, 5, 15, 5), VEC4(0, 0, 10, 10)))
case("line (-5, -5)-(15, 15) box (0, 0)-(10, 10)", line_intersects_aabb(VEC4(-5, -5, 15, 15), VEC4(0, 0, 10, 10)))
case("line (5, 5)-(20, 20) box (0, 0)-(10, 10)", line_intersects_aabb(VEC4(5, 5, 20, 20), VEC4(0, 0, 10, 10)))
case("line (20, 20)-(10, 10) box (0, 0)-(10, 10)", line_intersects_aabb(VEC4(20, 20, 10, 10), VEC4(0, 0, 10, 10)))
case("line (-5, -5)-(-1, -1) box (0, 0)-(10, 10)", line_intersects_aabb(VEC4(-5, -5, -1, -1), VEC4(0, 0, 10, 10)))
case("line (15, 15)-(-5, -5) box (10, 10)-(0, 0)", line_intersects_aabb(VEC4(15, 15, -5, -5), VEC4(10, 10, 0, 0)))
case("line (-5, 12)-(15, 12) box (0, 0)-(10, 10)", line_intersects_aabb(VEC4(-5, 12, 15, 12), VEC4(0, 0, 10, 10)))
' circles meet when touching; a circle and a box by the box point nearest
' the centre
case("circle (0, 0) r 1 circle (2, 0) r 1", circle_intersects_circle(VEC3(0, 0, 1), VEC3(2, 0, 1)))
case("circle (0, 0) r 1 circle (2.1, 0) r 1", circle_intersects_circle(VEC3(0, 0, 1), VEC3(2.1, 0, 1)))
case("circle (0, 0) r 5 circle (1, 1) r 1", circle_intersects_circle(VEC3(0, 0, 5), VEC3(1, 1, 1)))
case("circle (-1, 5) r 1 box (0, 0)-(10, 10)", circle_intersects_aabb(VEC3(-1, 5, 1), VEC4(0, 0, 10, 10)))
case("circle (-2, 5) r 1 box (0, 0)-(10, 10)", circle_intersects_aabb(VEC3(-2, 5, 1), VEC4(0, 0, 10, 10)))
case("circle (5, 5) r 1 box (0, 0)-(10, 10)", circle_intersects_aabb(VEC3(5, 5, 1), VEC4(0, 0, 10, 10)))
case("circle (11, 11) r 1.5 box (10, 10)-(0, 0)", circle_intersects_aabb(VEC3(11, 11, 1.5), VEC4(10, 10, 0, 0)))
case("circle (11, 11) r 1.4 box (0, 0)-(10, 10)", circle_intersects_aabb(VEC3(11, 11, 1.4), VEC4(0, 0, 10, 10)))
' boxes of whole widths meet when they share a pixel: touching is not enough
case("box (0, 0)-(10, 10) box (10, 0)-(20, 10)", aabb_intersects_aabb(VEC4(0, 0, 10, 10), VEC4(10, 0, 20, 10)))
case("box (0, 0)-(10, 10) box (9, 0)-(20, 10)", aabb_intersects_aabb(VEC4(0, 0, 10, 10), VEC4(9, 0, 20, 10)))
case("box (0, 0)-(10, 10) box (20, 10)-(9, 0)", aabb_intersects_aabb(VEC4(0, 0, 10, 10), VEC4(20, 10, 9, 0)))
case("box (0, 0)-(10, 10) box (-11, 0)-(0, 10)", aabb_intersects_aabb(VEC4(0, 0, 10, 10), VEC4(-11, 0, 0, 10)))
case("box (0, 0)-(10, 10) box (-10, 0)-(1, 10)", aabb_intersects_aabb(VEC4(0, 0, 10, 10), VEC4(-10, 0, 1, 10)))
case("box (0, 0)-(10, 10) box (2, 2)-(3, 3)", aabb_intersects_aabb(VEC4(0, 0, 10, 10), VEC4(2, 2, 3, 3)))
case("box (0, 0)-(10, 10) box (0, 10)-(10, 20)", aabb_intersects_aabb(VEC4(0, 0, 10, 10), VEC4(0, 10, 10, 20)))
case("box (0, 0)-(10.7, 10) box (10.5, 0)-(20, 10)", aabb_intersects_aabb(VEC4(0, 0, 10.7, 10), VEC4(10.5, 0, 20, 10)))
case("box (3, 3)-(3, 3) box (3, 3)-(3, 3)", aabb_intersects_aabb(VEC4(3, 3, 3, 3), VEC4(3, 3, 3, 3)))
