b = bytes()
push_u8(b, 5)
SET(b, -1, 1)
