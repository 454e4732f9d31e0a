' a definition inside a lambda's body is refused when the lambda is made
PRINT "before";
f = LAMBDA(x) (
  DEF inner()
  ENDDEF
  RETURN x
)
PRINT "not reached";
