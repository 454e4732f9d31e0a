' a parameterless routine ending in a call of itself loops in place, far
' past the call-depth limit
DEF spin()
  c = c + 1
  IF c >= 5000 THEN RETURN c
  spin()
ENDDEF
PRINT spin();
DEF spin_call()
  d = d + 1
  IF d >= 3000 THEN RETURN d * 2
  CALL spin_call()
ENDDEF
PRINT spin_call() + 1;
' anything after the call makes it an ordinary call that comes back
DEF noisy()
  n = n + 1
  IF n < 3 THEN
    noisy()
    PRINT "back ", n;
  ENDIF
ENDDEF
noisy()
DEF chained()
  m = m + 1
  IF m < 3 THEN chained() : PRINT "after ", m;
ENDDEF
chained()
DEF valued()
  v = v + 1
  IF v >= 3 THEN RETURN v
  w = valued()
  RETURN w * 10
ENDDEF
PRINT valued();
