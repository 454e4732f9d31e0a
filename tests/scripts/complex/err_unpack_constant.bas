' a constant is no variable; what was assigned before it stays
UNPACK(rgba(1, 2, 3), r, 5)
