PRINT 1 = 1.0, " ", 1 < 1.5, " ", 2 >= 2, " ", 2 <= 1, " ", 3 <> 3;
' integers are compared as 32-bit reals, except by <>
PRINT 16777217 = 16777216, " ", 16777217 <> 16777216, " ", 16777217 > 16777216;
PRINT 0.1 + 0.2 = 0.3;
' NIL is below every number and equal only to NIL
PRINT NIL = NIL, " ", NIL <> NIL, " ", NIL < 0, " ", NIL = 0;
' AND, OR and NOT give truth values, not bits
PRINT 1 AND 0, " ", 2 AND 3, " ", 0 OR 0, " ", 0 OR 0.5;
PRINT NIL AND 1, " ", NIL OR 1;
PRINT NOT 0, " ", NOT 2.5, " ", NOT NIL, " ", NOT "a", " ", NOT 0.0;
PRINT TRUE AND NOT FALSE;
