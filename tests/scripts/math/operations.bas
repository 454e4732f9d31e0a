' show(v) and near(v) print vectors and matrices
IMPORT "show.inc"
' DOT over the used components; w counts for VEC4; a whole result is INTEGER
PRINT DOT(VEC2(1, 2), VEC2(3, 4)), " ", TYPE(DOT(VEC2(1, 2), VEC2(3, 4))), " ", DOT(VEC3(1, 2, 3), VEC3(4, 5, 6)), " ", DOT(VEC4(1, 0, 0, 1), VEC4(1, 0, 0, 1)), " ", DOT(VEC2(0.5, 0), VEC2(0.5, 0));
' CROSS of two VEC3
show(CROSS(VEC3(1, 0, 0), VEC3(0, 1, 0)))
show(CROSS(VEC3(0, 1, 0), VEC3(1, 0, 0)))
show(CROSS(VEC3(1, 2, 3), VEC3(4, 5, 6)))
' NORMALIZE keeps the kind; a zero vector gives NaN components
show(NORMALIZE(VEC2(0, 0)))
show(NORMALIZE(VEC2(3, 4)))
show(NORMALIZE(VEC3(0, 3, 4)))
show(NORMALIZE(VEC4(0, 0, 0, 2)))
show(NORMALIZE(VEC4(1, 1, 1, 1)))
' lengths and distances, plain and squared
PRINT LENGTH(VEC2(3, 4)), " ", TYPE(LENGTH(VEC2(3, 4))), " ", LENGTH(VEC4(0, 0, 0, 1)), " ", LENGTH(VEC3(1, 1, 1)), " ", LENGTH_SQUARE(VEC3(1, 2, 2)), " ", LENGTH_SQUARE(VEC4(1, 1, 1, 1)), " ", LENGTH_SQUARE(VEC2(0.5, 0));
PRINT DISTANCE(VEC3(1, 1, 1), VEC3(1, 1, 1)), " ", DISTANCE(VEC2(0, 0), VEC2(3, 4)), " ", DISTANCE_SQUARE(VEC2(1, 1), VEC2(4, 5)), " ", DISTANCE(VEC4(0, 0, 0, 0), VEC4(1, 1, 1, 1)), " ", DISTANCE_SQUARE(VEC3(1, 2, 3), VEC3(2, 3, 4));
' LERP is not clamped
show(LERP(VEC2(0, 0), VEC2(10, 20), 0.5))
show(LERP(VEC2(0, 0), VEC2(10, 20), 2))
show(LERP(VEC2(0, 0), VEC2(10, 20), -1))
show(LERP(VEC3(1, 2, 3), VEC3(3, 2, 1), 0.25))
' quaternions: the conjugate, and the inverse as the conjugate over the
' squared norm (negative zeros stay negative)
show(CONJUGATE(VEC4(1, 2, 3, 4)))
show(INVERSE(VEC4(0, 0, 0, 2)))
show(INVERSE(VEC4(0, 0, 0, 0)))
near(INVERSE(VEC4(1, 2, 3, 4)))
q = VEC4_FROM_AXIS_ANGLE(VEC3(0, 1, 0), 1)
near(INVERSE(q))
near(CONJUGATE(q))
' matrices: the transpose and the exact inverse
show(TRANSPOSE(MAT4X4_FROM_TRANSLATION(1, 2, 3)))
show(TRANSPOSE(MAT4X4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)))
show(INVERSE(IDENTITY()))
PRINT INVERSE(IDENTITY()) = IDENTITY();
show(INVERSE(MAT4X4()))
show(INVERSE(MAT4X4_FROM_TRANSLATION(1, 2, 3)))
show(INVERSE(MAT4X4_FROM_SCALE(2, 4, 8)))
m = MAT4X4_FROM_EULER(0.3, -1.1, 2) * MAT4X4_FROM_TRANSLATION(5, -6, 7) * MAT4X4_FROM_SCALE(2, 0.5, 3)
near(INVERSE(m))
near(m * INVERSE(m))
