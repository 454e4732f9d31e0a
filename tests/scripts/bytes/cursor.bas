' Reads start at the cursor and move it on; removal at the back pulls the
' cursor onto the last byte; POKE sets it anywhere, and a cursor outside
' the buffer reads NIL.
b = bytes()
push_u16(b, 4660)
push_u8(b, 255)
PRINT READ_U16(b), " ", END_OF_STREAM(b), " ", READ_S8(b), " ", END_OF_STREAM(b);
PRINT READ_U8(b), " ", END_OF_STREAM(b);
x = pop_u8(b)
PRINT END_OF_STREAM(b), " ", READ(b), " ", END_OF_STREAM(b);
POKE(b, 0)
PRINT READ_INT(b), " ", READ_U8(b), " ", END_OF_STREAM(b);
POKE(b, 100)
PRINT READ_U8(b), " ", READ_REAL(b), " ", END_OF_STREAM(b);
POKE(b, -1)
PRINT READ_U8(b), " ", READ_S16(b), " ", END_OF_STREAM(b);
CLEAR(b)
push_int(b, -2)
push_real(b, 1.5)
push_s16(b, -3)
PRINT READ_INT(b), " ", READ_REAL(b), " ", READ_S16(b), " ", END_OF_STREAM(b);
POKE(b, 1)
PRINT READ_S8(b), " ", READ_U16(b);
