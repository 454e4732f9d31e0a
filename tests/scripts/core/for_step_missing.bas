' STEP with nothing after it
FOR i = 1 TO 3 STEP
  PRINT i;
NEXT
