' On the pass where the divisor is zero a later operand holds text: the
' expression is worked as the scan works it.
t = 1
FOR d = 1 TO 0 STEP -1
  IF d = 0 THEN t = "x"
  PRINT 6 / d + t;
NEXT
