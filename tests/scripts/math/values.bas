' show(v) and near(v) print vectors and matrices
IMPORT "show.inc"
' pi is the float nearest to pi; deg and rad multiply in double and round
' once, so deg(pi) is exactly 180
PRINT pi, " ", TYPE(pi), " ", PI, " ", deg(pi), " ", TYPE(deg(pi)), " ", rad(180), " ", TYPE(rad(180));
PRINT deg(1), " ", rad(1), " ", deg(-0.5), " ", rad(90);
' MAX and MIN start from -2^31 and 2^31; a whole result arrives as INTEGER
PRINT MAX(), " ", TYPE(MAX()), " ", MIN(), " ", TYPE(MIN());
PRINT MAX(-3000000000.0), " ", MAX(1, 2.5), " ", TYPE(MAX(1, 2.5)), " ", MIN(3, 7), " ", TYPE(MIN(3, 7));
PRINT MAX(4, -1, 9, 2), " ", MIN(4, -1, 9, 2), " ", MIN(3000000000.0), " ", max(2, 3);
' a NaN argument never replaces the bound
UNPACK(NORMALIZE(VEC2(0, 0)), nan)
PRINT MAX(nan, 1), " ", MAX(1, nan), " ", MIN(nan);
' constructors: missing numbers are 0, a missing w is 1; integers convert
show(VEC2())
show(VEC2(5))
show(VEC2(1, 2.5))
show(VEC2(VEC3(1, 2, 3)))
show(VEC3())
show(VEC3(1))
show(VEC3(1, 2))
show(VEC3(1, 2, 3))
show(VEC3(VEC2(1, 2)))
show(VEC3(VEC2(1, 2), 3))
show(VEC4())
show(VEC4(1))
show(VEC4(1, 2))
show(VEC4(1, 2, 3))
show(VEC4(1, 2, 3, 4))
show(VEC4(VEC2(1, 2)))
show(VEC4(VEC2(1, 2), 3))
show(VEC4(VEC2(1, 2), 3, 4))
show(VEC4(VEC3(1, 2, 3)))
show(VEC4(VEC3(1, 2, 3), 4))
' MAT4X4 takes row-major elements, missing ones 0: MAT4X4() is all zero
show(MAT4X4())
show(MAT4X4(1))
show(MAT4X4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16))
show(IDENTITY())
' a quaternion's rotation matrix and back
show(MAT4X4(VEC4(0, 0, 0, 1)))
show(VEC4(IDENTITY()))
near(MAT4X4(VEC4_FROM_AXIS_ANGLE(VEC3(0, 0, 1), pi / 2)))
' the quaternion is not normalised first
show(MAT4X4(VEC4(1, 0, 0, 1)))
q = VEC4_FROM_EULER(0.3, -1.1, 2)
near(q)
near(VEC4(MAT4X4(q)))
m = MAT4X4_FROM_EULER(0.3, -1.1, 2)
near(m)
near(MAT4X4(VEC4(m)))
' half turns have a negative trace: the largest diagonal element leads
near(VEC4(MAT4X4_FROM_AXIS_ANGLE(VEC3(1, 0, 0), pi)))
near(VEC4(MAT4X4_FROM_AXIS_ANGLE(VEC3(0, 1, 0), pi)))
near(VEC4(MAT4X4_FROM_AXIS_ANGLE(VEC3(0, 0, 1), pi)))
h = VEC4(MAT4X4_FROM_AXIS_ANGLE(VEC3(0.6, 0, 0.8), 3))
near(h)
PRINT c(LENGTH(h), 1);
' only the rotation block is read: a translation is ignored
show(VEC4(MAT4X4_FROM_TRANSLATION(5, 6, 7)))
' vectors are values: equal components compare equal, a copy is its own
PRINT VEC2(1, 2) = VEC2(1, 2), " ", VEC2(1, 2) = VEC2(2, 1), " ", VEC3(VEC2(1, 2)) = VEC3(1, 2, 0);
a = VEC2(1, 2)
b = a
b = VEC2(9, 9)
show(a)
PRINT TYPEOF(VEC2()), " ", TYPEOF(VEC3()), " ", TYPEOF(VEC4()), " ", TYPEOF(IDENTITY()), " ", TYPE(IDENTITY());
