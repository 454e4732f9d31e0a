b = bytes()
push_u8(b, 5)
PRINT GET(b, 0);
PRINT GET(b, LEN(b));
