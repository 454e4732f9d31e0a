' The texture must be a palette-indexed picture.
s = load_blank("sprite", 8, 8)
tritex s, VEC4(0, 0, 0, 0), VEC4(10, 0, 1, 0), VEC4(0, 10, 0, 1)
