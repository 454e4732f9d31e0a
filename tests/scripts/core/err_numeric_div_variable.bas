' A divisor that turns zero on a later pass, under a variable, a literal and
' a made left side: only the first error is kept, where the scan puts it.
FOR d = 2 TO 0 STEP -1
  k = d + 4
  PRINT k / d + 1, " ", 9 MOD d * 2, " ", (k - 1) / d;
NEXT
PRINT "done";
