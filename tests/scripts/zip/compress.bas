' compress makes a zlib stream; decompress gives the bytes back and ignores
' whatever follows the stream.
b = bytes()
FOR k = 1 TO 300
    push_u8(b, k MOD 7)
NEXT
c = compress(b)
PRINT LEN(b), " ", LEN(c) < LEN(b), " ", GET(c, 0), " ", GET(c, 1);
d = decompress(c)
same = LEN(d) = LEN(b)
FOR k = 0 TO LEN(b) - 1
    IF GET(d, k) <> GET(b, k) THEN same = 0
NEXT
PRINT LEN(d), " ", same;
push_u8(c, 99)
push_u8(c, 98)
PRINT LEN(decompress(c));
e = compress(bytes())
PRINT LEN(e), " ", LEN(decompress(e));
