' unbounded recursion through a lambda stops with a call-stack overflow; the
' lambda calls itself through the name it captured, so the overflow is
' always found at that one call
DEF make()
  go = LAMBDA(n) (RETURN go(n + 1))
  RETURN go
ENDDEF
w = make()
PRINT "start";
PRINT w(0);
