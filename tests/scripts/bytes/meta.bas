' LEN, GET, SET, PUSH, POP and CLEAR through the value's own answers.
b = bytes()
x = PUSH(b, 1)
PUSH(b, 258)
PRINT LEN(b), " ", GET(b, 0), " ", GET(b, 1), " ", x = b;
SET(b, 0, 511)
PRINT GET(b, 0);
PRINT POP(b), " ", LEN(b), " ", GET(b, 0);
READ_U8(b)
y = CLEAR(b)
PRINT LEN(b), " ", y, " ", END_OF_STREAM(b);
PRINT VAL(b);
