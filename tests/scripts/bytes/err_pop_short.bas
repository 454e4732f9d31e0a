b = bytes()
push_u16(b, 4660)
PRINT pop_u16(b);
push_u16(b, 4660)
x = pop_int(b)
