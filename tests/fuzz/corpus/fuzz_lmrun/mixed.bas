a$ = "x": b$ = a$ + a$
IF a$ < b$ THEN PRINT 1; ELSE PRINT 2;
DIM z(2,2): z(1,1) = 3
FOR i = 1 TO 3: PRINT i, -i, NOT i: NEXT
