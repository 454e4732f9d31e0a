PRINT 1 + 2 * 3;
PRINT 1, 2
PRINT;
PRINT 1/3;
PRINT 2147483647 + 1;
PRINT -3 ^ 2;
a = 5
b$ = "hi"
PRINT a; b$ + " there";
IF a > 3 THEN PRINT "big"; ELSE PRINT "small";
IF a < 3 THEN
  PRINT "no";
ELSEIF a = 5 THEN
  PRINT "five";
ELSE
  PRINT "else";
ENDIF
FOR i = 1 TO 3
  PRINT i;
NEXT i
PRINT i;
FOR i = 2147483646 TO 2147483647
NEXT
PRINT i;
n = 0
WHILE n < 3
  n = n + 1
WEND
PRINT n;
DO
  n = n - 1
UNTIL n = 0
PRINT n;
DIM arr(3, 2)
arr(2, 1) = 7
PRINT arr(2, 1);
GOSUB sub1
PRINT "back";
END
sub1:
  PRINT "in sub";
RETURN
