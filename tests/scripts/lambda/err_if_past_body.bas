' an IF whose line holds the body's closing bracket skips past the body:
' the call fails there, and the lines after the lambda run only once
PRINT "before";
f = LAMBDA (n) (
  IF n THEN )
PRINT "after the lambda";
f(0)
PRINT "not reached";
