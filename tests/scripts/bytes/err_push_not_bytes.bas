l = LIST()
push_u8(l, 1)
