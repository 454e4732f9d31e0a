' A stream cut short is refused, not taken for the bytes it gave so far.
b = bytes()
FOR k = 1 TO 200
    push_u8(b, k)
NEXT
c = compress(b)
x = pop_u8(c)
x = pop_u8(c)
x = pop_u8(c)
d = decompress(c)
