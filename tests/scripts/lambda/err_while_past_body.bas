' a WHILE whose WEND lies outside the body skips past the body when its
' condition is false: the call fails, and nothing after the lambda runs twice
f = LAMBDA (n) (
  WHILE n
)
PRINT "after the lambda";
f(0)
PRINT "not reached";
WEND
