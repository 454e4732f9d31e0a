' a million row-vector products VEC3 * MAT4x4 (the point (x, y, z, 1)
' times a rotation and translation), each result a new stacked VEC4;
' bench/math.sh sets it beside math_numbers.bas, the same loop over numbers
size = 1000000
m = MAT4X4_FROM_EULER(0.1, 0.2, 0.3) * MAT4X4_FROM_TRANSLATION(1, 2, 3)
v = VEC3(1, 2, 3)
FOR i = 1 TO size
  r = v * m
NEXT
UNPACK(r, x, y, z, w)
PRINT x, " ", y, " ", z, " ", w;
