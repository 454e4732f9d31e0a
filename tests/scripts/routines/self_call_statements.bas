' a call statement of the routine that is running: a parameterless one
' whose call ends its body loops in place, any other comes back after the
' call; a lambda that captured nothing is refused the call of itself
DEF walk(k)
  PRINT "walk ", k;
  IF k > 0 THEN walk(k - 1)
  PRINT "back ", k;
ENDDEF
walk(2)
DEF last(k)
  IF k = 0 THEN RETURN
  PRINT "last ", k;
  last(k - 1)
ENDDEF
last(2)
DEF once()
  t = t + 1
  IF t = 1 THEN once() : PRINT "then ", t;
ENDDEF
once()
CLASS box
  VAR n = 0
  DEF tick(k)
    n = n + k
    IF n < 5 THEN tick(k + 1)
  ENDDEF
  DEF spin()
    n = n + 1
    IF n >= 2000 THEN RETURN
    spin()
  ENDDEF
ENDCLASS
b = NEW box
b.tick(1)
PRINT b.n;
b.n = 0
b.spin()
PRINT b.n;
DEF other()
  PRINT "other";
ENDDEF
DEF caller()
  other()
  other()
ENDDEF
caller()
again = LAMBDA (n) (
  PRINT "again ", n;
  again(n - 1)
)
again(2)
PRINT "not reached";
