' Blank resources of a given size, for scripts that draw into them.
s = load_blank("sprite", 8, 8, 1000)
PRINT TYPE(s), " ", TYPE(load_blank("SPRITE", 8, 8, 0)), " ", TYPE(load_blank("quantized", 4, 4));
m = load_blank("map", 10, 10)
PRINT TYPE(m), " ", LEN(m), " ", TYPE(m(0)), " ", LEN(load_blank("map", 10, 10, 3));
' Sizes the image refuses give nil or no layers; so does a total beyond
' what one picture may hold.
PRINT load_blank("sprite", 0, 8), " ", load_blank("quantized", 8, -1), " ", LEN(load_blank("map", 0, 0, 2));
PRINT load_blank("sprite", 4096, 4096, 512), " ", LEN(load_blank("map", 4096, 4096, 512));
' Copies are resources of their own.
c = s
PRINT TYPE(c);
