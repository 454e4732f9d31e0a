' show(v) and near(v) print vectors and matrices
IMPORT "show.inc"
' quaternions from Euler angles (X first, then Y, then Z) and from an axis
show(VEC4_FROM_EULER(0, 0, 0))
near(VEC4_FROM_EULER(0, 0, pi))
near(VEC4_FROM_AXIS_ANGLE(VEC3(0, 0, 1), pi))
near(VEC4_FROM_EULER(pi / 2, 0, 0))
near(VEC4_FROM_EULER(0.3, -1.1, 2))
' the axis is not normalised; a zero axis leaves only cos(angle / 2)
near(VEC4_FROM_AXIS_ANGLE(VEC3(0, 0, 2), pi))
near(VEC4_FROM_AXIS_ANGLE(VEC3(0, 0, 0), 1))
' rotation matrices: Euler, axis-angle, and the quaternion's own agree
near(MAT4X4_FROM_EULER(0.3, -1.1, 2))
near(MAT4X4(VEC4_FROM_EULER(0.3, -1.1, 2)))
near(MAT4X4_FROM_AXIS_ANGLE(VEC3(0, 0, 1), pi / 2))
near(MAT4X4_FROM_EULER(0, 0, pi / 2))
near(MAT4X4_FROM_AXIS_ANGLE(VEC3(0, 0, 0), 1))
' a quarter turn about Z maps X to Y; a point picks up the translation
near(VEC3(1, 0, 0) * MAT4X4_FROM_EULER(0, 0, pi / 2))
near(VEC3(1, 0, 0) * MAT4X4_FROM_AXIS_ANGLE(VEC3(0, 0, 1), pi / 2))
show(VEC3(1, 2, 3) * MAT4X4_FROM_TRANSLATION(10, 20, 30))
show(MAT4X4_FROM_TRANSLATION(10, 20, 30))
show(MAT4X4_FROM_SCALE(2, 3, 4))
' look-at: right-handed by default; a fourth argument flips X and Z
near(MAT4X4_LOOKAT(VEC3(0, 0, 5), VEC3(0, 0, 0), VEC3(0, 1, 0)))
near(MAT4X4_LOOKAT(VEC3(0, 0, 5), VEC3(0, 0, 0), VEC3(0, 1, 0), 1))
near(MAT4X4_LOOKAT(VEC3(3, 4, -2), VEC3(-1, 0.5, 7), VEC3(0, 1, 0)))
near(VEC3(-1, 0.5, 7) * MAT4X4_LOOKAT(VEC3(3, 4, -2), VEC3(-1, 0.5, 7), VEC3(0, 1, 0)))
' eye on the target, or up along the view: NaN elements and no error
show(MAT4X4_LOOKAT(VEC3(1, 1, 1), VEC3(1, 1, 1), VEC3(0, 1, 0)))
show(MAT4X4_LOOKAT(VEC3(0, 0, 0), VEC3(0, 5, 0), VEC3(0, 1, 0)))
' orthographic: the canvas corners land on the clip square
o = MAT4X4_ORTHO(0, 160, 128, 0, -1, 1, 1)
near(o)
near(VEC3(0, 0, 0) * o)
near(VEC3(160, 128, 0) * o)
near(MAT4X4_ORTHO(-1, 1, -1, 1, 1, 5, 0))
near(MAT4X4_ORTHO(-1, 1, -1, 1, 1, 5, 1, 1))
near(MAT4X4_ORTHO(-1, 1, -1, 1, 1, 5, 0, 1))
' a real flag is truncated: 0.9 selects the depth range 0 to 1
near(MAT4X4_ORTHO(-1, 1, -1, 1, 1, 5, 0.9))
' frustum projections, both depth ranges and both hands
near(MAT4X4_PERSPECTIVE(-1, 1, -1, 1, 1, 100, 1))
near(MAT4X4_PERSPECTIVE(-2, 1, -1, 3, 1, 100, 0))
near(MAT4X4_PERSPECTIVE(-2, 1, -1, 3, 1, 100, 1, 1))
near(MAT4X4_PERSPECTIVE(-2, 1, -1, 3, 1, 100, 0, 1))
' n = f gives non-finite elements and no error
show(MAT4X4_PERSPECTIVE(-1, 1, -1, 1, 1, 1, 1))
' the field of view is horizontal unless the sixth argument is 0
near(MAT4X4_PERSPECTIVE_FOV(rad(90), 2, 1, 100, 1))
near(MAT4X4_PERSPECTIVE_FOV(rad(90), 2, 1, 100, 1, 0))
near(MAT4X4_PERSPECTIVE_FOV(rad(90), 2, 1, 100, 0, 0, 1))
' the homogeneous point is not divided by w
near(VEC3(0, 0, -1) * MAT4X4_PERSPECTIVE_FOV(rad(90), 2, 1, 100, 1, 0))
