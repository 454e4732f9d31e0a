' a FOR still open at the body's closing bracket fails the call at the FOR;
' a RETURN inside a FOR still returns
found = LAMBDA (n) (
  FOR i = 1 TO n
    IF i = 3 THEN RETURN i
  NEXT
)
PRINT found(5);
f = LAMBDA (n) (
  FOR i = 1 TO n
    n = n + 0
)
PRINT "after the lambda";
f(3)
PRINT "not reached";
