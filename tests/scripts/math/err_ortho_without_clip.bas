' the clip flag of a projection is required
m = MAT4X4_ORTHO(0, 1, 0, 1, 0, 1)
