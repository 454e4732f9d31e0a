' a name called for a variable's value that stopped holding a routine
f = LAMBDA (n) (RETURN n + 1)
FOR pass = 1 TO 3
  v = f(pass)
  PRINT v;
  IF pass = 2 THEN f = 5
NEXT
