' a fifth variable has no channel left
UNPACK(rgba(1, 2, 3), r, g, b, a, extra)
