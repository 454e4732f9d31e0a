' an intersection test of the wrong shapes gives NIL and fails without an
' error of its own
PRINT "before";
r = circle_intersects_circle(VEC2(0, 0), VEC3(0, 0, 1))
PRINT "not reached";
