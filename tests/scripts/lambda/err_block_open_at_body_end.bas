' a WHILE still open at the body's closing bracket fails the call at the
' WHILE, and nothing after the lambda runs twice; a RETURN inside closed
' blocks still returns
found = LAMBDA (n) (
  WHILE n > 0
    IF n = 2 THEN
      RETURN n * 10
    ENDIF
    n = n - 1
  WEND
)
PRINT found(5);
f = LAMBDA (n) (
  WHILE n > 0
    n = n - 1
)
PRINT "after the lambda";
f(3)
PRINT "not reached";
