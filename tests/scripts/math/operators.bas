' show(v) and near(v) print vectors and matrices
IMPORT "show.inc"
' + and - between vectors of one kind
show(VEC2(1, 2) + VEC2(3, 4))
show(VEC3(1, 2, 3) + VEC3(0.5, 0.5, 0.5))
show(VEC4(1, 2, 3, 4) + VEC4(1, 1, 1, 1))
show(VEC2(1, 2) - VEC2(3, 5))
show(VEC3(1, 2, 3) - VEC3(1, 1, 1))
show(VEC4(1, 2, 3, 4) - VEC4(1, 1, 1, 1))
' * between vectors is component-wise (for VEC4 not the quaternion product)
show(VEC2(1, 2) * VEC2(3, 4))
show(VEC3(1, 2, 3) * VEC3(2, 2, 2))
show(VEC4(1, 2, 3, 4) * VEC4(2, 2, 2, 2))
' a vector and a number, either side, integer or real
show(VEC2(1, 2) * 2)
show(VEC3(1, 2, 3) * 2)
show(2 * VEC3(1, 2, 3))
show(0.5 * VEC4(1, 2, 3, 4))
show(VEC4(1, 2, 3, 4) * 0.5)
show(-1 * VEC2(1, 2))
' matrix products: A * B applies A first, so the translation is scaled
show(MAT4X4_FROM_TRANSLATION(1, 0, 0) * MAT4X4_FROM_SCALE(2, 2, 2))
show(MAT4X4_FROM_SCALE(2, 2, 2) * MAT4X4_FROM_TRANSLATION(1, 0, 0))
m = MAT4X4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)
show(IDENTITY() * m)
show(m * IDENTITY())
' a matrix times itself reads both operands before writing
show(m * m)
show(m * 2)
show(0.5 * m)
' row form v * M, with a VEC3 as the point (x, y, z, 1); column form M * v
show(VEC3(0, 0, 0) * MAT4X4_FROM_TRANSLATION(1, 2, 3))
show(MAT4X4_FROM_TRANSLATION(1, 2, 3) * VEC3(0, 0, 0))
show(VEC3(1, 2, 3) * m)
show(m * VEC3(1, 2, 3))
show(VEC4(1, 2, 3, 4) * m)
show(m * VEC4(1, 2, 3, 4))
show(VEC4(1, 2, 3, 0) * MAT4X4_FROM_TRANSLATION(1, 2, 3))
' / component-wise, by a number, and a number over each component; zero
' divisors give IEEE infinities and NaN, with no error
show(VEC2(1, 2) / VEC2(4, 8))
show(VEC3(1, 2, 3) / VEC3(2, 2, 2))
show(VEC4(2, 4, 6, 8) / VEC4(2, 2, 2, 2))
show(VEC2(1, 2) / 2)
show(VEC3(3, 6, 9) / 3)
show(VEC4(1, 2, 3, 4) / 0.5)
show(1 / VEC2(2, 4))
show(6 / VEC3(1, 2, 3))
show(1 / VEC4(1, 2, 4, 8))
show(VEC2(1, 2) / 0)
show(VEC2(0, 0) / VEC2(0, 1))
show(-1 / VEC2(0, 1))
' unary minus
show(-VEC2(1, -2))
show(-VEC3(1, 2, 3))
show(-VEC4(1, 2, 3, 4))
show(-MAT4X4_FROM_SCALE(1, 2, 3))
show(-(-VEC2(1, 2)))
v = VEC3(1, 2, 3)
show(-v)
show(v)
' operators compose with the usual precedence, and results compare equal
' to constructed values
show(VEC2(1, 2) + VEC2(1, 1) * 2)
show((VEC2(1, 2) + VEC2(1, 1)) * 2)
PRINT VEC2(1, 2) + VEC2(0, 0) = VEC2(1, 2), " ", VEC3(1, 2, 3) * 1 = VEC3(1, 2, 3), " ", VEC3(1, 2, 3) * IDENTITY() = VEC4(1, 2, 3, 1);
a = VEC2(1, 2)
b = a
b = b * 10
show(a)
show(b)
' pairs the operators decline go to the interpreter's own arithmetic, which
' knows no vectors: mixed kinds, a vector and a number under + and -, and
' a matrix under +, two-operand - or /, or with a VEC2 under *
PRINT TYPE(VEC2(1, 2) + VEC3(1, 2, 3)), " ", TYPE(VEC2(1, 2) * VEC3(1, 2, 3)), " ", TYPE(VEC4() / VEC3());
PRINT TYPE(VEC2(1, 2) + 1), " ", TYPE(1 - VEC3()), " ", TYPE(VEC4() - 2);
PRINT TYPE(IDENTITY() + IDENTITY()), " ", TYPE(IDENTITY() - IDENTITY()), " ", TYPE(IDENTITY() / IDENTITY()), " ", TYPE(IDENTITY() / 2), " ", TYPE(2 / IDENTITY());
PRINT TYPE(VEC2(1, 2) * IDENTITY()), " ", TYPE(IDENTITY() * VEC2(1, 2));
' a colour on the left is no vector: the operator is not asked
PRINT TYPE(rgba(1, 2, 3) * VEC2(1, 2));
