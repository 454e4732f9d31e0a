' an IF block still open at the body's closing bracket fails the call at
' the IF; a DO whose UNTIL is missing would fail the same way at the DO
found = LAMBDA (n) (
  DO
    IF n > 3 THEN
      RETURN n
    ENDIF
    n = n + 1
  UNTIL n > 10
)
PRINT found(1);
f = LAMBDA (n) (
  IF n > 0 THEN
    n = n + 10
)
PRINT "after the lambda";
f(3)
PRINT "not reached";
