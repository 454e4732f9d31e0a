' Under a unary minus the commas inside a call's own brackets still separate
' its arguments: PUSH takes the list and the value, and its result is what
' LEN measures.
l = LIST()
PRINT -LEN(PUSH(l, 7)), " ", LEN(l);
