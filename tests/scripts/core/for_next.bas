FOR i = 1 TO 3
  PRINT i;
NEXT
PRINT "after: ", i;
FOR i = 3 TO 1
  PRINT "never";
NEXT i
PRINT "skipped: ", i;
FOR i = 10 TO 1 STEP -3
  PRINT i;
NEXT i
PRINT "after: ", i;
FOR i = 0 TO 1 STEP 0.25
  PRINT i;
NEXT
PRINT "after: ", i;
FOR i = 2147483646 TO 2147483647
  PRINT i;
NEXT
PRINT "after: ", i, " ", TYPE(i);
' the end value is evaluated again before every pass
n = 3
FOR i = 1 TO n
  IF i = 2 THEN n = 5
  PRINT i;
NEXT
c = 0
FOR i = 1 TO 3 STEP 0
  c = c + 1
  IF c = 4 THEN EXIT
NEXT
PRINT "step 0 ran ", c, " times";
' a skipped body may hold another loop
FOR i = 5 TO 1
  FOR j = 1 TO 2
    PRINT "never";
  NEXT j
NEXT i
' NEXT inside a statement starts the next pass
FOR i = 1 TO 6
  IF i MOD 2 = 0 THEN NEXT
  PRINT "odd ", i;
NEXT
' NEXT naming the outer variable continues the outer loop
FOR i = 1 TO 3
  FOR j = 1 TO 3
    IF j = 2 THEN NEXT i
    PRINT i * 10 + j;
  NEXT j
NEXT i
' EXIT leaves only the innermost loop
FOR i = 1 TO 2
  FOR j = 1 TO 5
    IF j = 3 THEN EXIT
    PRINT i, ":", j;
  NEXT
NEXT
' END inside a loop ends the program
FOR i = 1 TO 10
  IF i = 3 THEN END
  PRINT "end test ", i;
NEXT
PRINT "never";
