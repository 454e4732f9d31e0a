' an axis that is no VEC3 is refused after the bracket closed
m = MAT4X4_FROM_AXIS_ANGLE(VEC4(0, 0, 1, 0), 1)
