' Every width is pushed low byte first and popped from the back.
b = bytes()
PRINT TYPE(b), " ", LEN(b);
push_u16(b, 4660)
PRINT LEN(b), " ", GET(b, 0), " ", GET(b, 1);
push_s16(b, -2)
PRINT GET(b, 2), " ", GET(b, 3);
push_int(b, 305419896)
PRINT GET(b, 4), " ", GET(b, 5), " ", GET(b, 6), " ", GET(b, 7);
push_real(b, 1)
PRINT GET(b, 8), " ", GET(b, 9), " ", GET(b, 10), " ", GET(b, 11);
PRINT pop_real(b), " ", pop_int(b), " ", pop_s16(b), " ", pop_u16(b), " ", LEN(b);
' Only the low bits are kept; the signed forms read them back signed.
push_u8(b, 300)
push_s8(b, -1)
PRINT LEN(b), " ", GET(b, 0), " ", GET(b, 1);
PRINT pop_u8(b), " ", pop_u8(b);
push_s8(b, -1)
push_u8(b, 200)
PRINT pop_s8(b), " ", pop_s8(b);
push_u16(b, 65537)
push_s16(b, 40000)
push_s16(b, 40000)
PRINT pop_s16(b), " ", pop_u16(b), " ", pop_u16(b);
push_int(b, -2)
PRINT LEN(b), " ", GET(b, 0), " ", GET(b, 3), " ", pop_int(b);
push_real(b, -2.5)
PRINT pop_real(b), " ", LEN(b);
