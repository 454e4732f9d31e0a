' found by fuzzing: two lambdas share the scope a routine's call left. At
' the end the first sweep frees that scope; the lambda that only the sweep
' after it releases must not let go of the freed scope again.
DEF mk()
  g = LAMBDA () (R)
  RETURN LAMBDA () (g)
ENDDEF
f = mk()
FOR i = 1 TO 50
  a = LIST()
  PUSH(a, a)
NEXT
PRINT "done";
