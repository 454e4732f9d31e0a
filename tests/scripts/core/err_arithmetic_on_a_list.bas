' Arithmetic reads numbers: a list or a text is no number, whatever its
' data bytes hold, and stops the program with error 16 at the operator
l = LIST(1, 2)
t$ = "ab"
PRINT LEN(l) * 2, " ", NIL - 1;
PRINT 10 - LEN(t$);
PRINT 1 + l * 2;
PRINT "not reached";
