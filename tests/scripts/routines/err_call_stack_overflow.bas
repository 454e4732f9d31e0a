' unbounded recursion stops with a call-stack overflow instead of crashing
DEF forever(n)
  RETURN forever(n + 1)
ENDDEF
DEF down(n)
  IF n = 0 THEN RETURN 0
  RETURN down(n - 1) + 1
ENDDEF
PRINT down(999);
PRINT "before";
PRINT forever(1);
PRINT "not reached";
