b = bytes()
PUSH(b, 7)
PRINT POP(b);
PRINT POP(b);
