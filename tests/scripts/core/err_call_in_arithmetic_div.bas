' an operator that divides by zero between two calls warns, and the second
' call still runs
DEF noisy(n)
  PRINT "noisy ", n;
  RETURN n
ENDDEF
PRINT noisy(1) MOD 0 + noisy(2);
