' The second pass divides by zero inside an expression the first pass
' worked out; the error stands where it would the first time.
FOR b = 3 TO 1 STEP -2
  PRINT 1 + 6 / (b - 1) * 2;
NEXT
