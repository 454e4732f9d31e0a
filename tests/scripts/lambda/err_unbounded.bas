' unbounded recursion through a lambda stops at the call-depth limit
w = NIL
DEF walk(n)
  RETURN w(n)
ENDDEF
DEF make()
  k = 1
  RETURN LAMBDA(n) (RETURN walk(n + k))
ENDDEF
w = make()
PRINT "start";
PRINT walk(0);
