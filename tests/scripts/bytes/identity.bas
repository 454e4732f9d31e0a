' Values are equal only as the same buffer; a clone is a buffer of its own.
a = bytes()
push_u8(a, 1)
push_u8(a, 2)
READ_U8(a)
c = CLONE(a)
PRINT LEN(c), " ", GET(c, 1), " ", READ_U8(c), " ", END_OF_STREAM(c), " ", END_OF_STREAM(a);
push_u8(c, 3)
SET(c, 0, 9)
PRINT LEN(a), " ", GET(a, 0), " ", LEN(c), " ", GET(c, 0);
b = bytes()
push_u8(b, 1)
push_u8(b, 2)
d = DICT(a, "first", b, "second")
PRINT LEN(d), " ", d(a), " ", d(b);
e = a
PRINT a = e, " ", a = b, " ", a = c;
