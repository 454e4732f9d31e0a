' a loop without STEP adds one to an integer counter in place; every other
' counter, end or overflow takes the general step and test
' the largest integer as the end: the counter passes it as a real
n = 0
FOR i = 2147483646 TO 2147483647
  n = n + 1
  PRINT "top ", i;
NEXT
PRINT "after top: ", i, " passes ", n;
' a real end against an integer counter, and a real counter
FOR i = 1 TO 2.5
  PRINT "real end ", i;
NEXT
PRINT "after real end: ", i;
FOR i = 0.5 TO 3
  PRINT "real counter ", i;
NEXT
PRINT "after real counter: ", i;
' the body makes the counter a real, then a whole real again
FOR i = 1 TO 5
  PRINT "halves ", i;
  IF i = 2 THEN i = 2.5
  IF i = 3.5 THEN i = 3.5 + 0.5
NEXT
PRINT "after halves: ", i;
' the body turns the counter into text, and the end into text
FOR i = 1 TO 3
  PRINT "text counter ", i;
  i = "t"
NEXT
PRINT "after text counter: ", i;
e = 3
FOR i = 1 TO e
  PRINT "text end ", i;
  e = "x"
NEXT
PRINT "after text end: ", i;
' an end the body moves, and a counter that starts past the end
e = 2
FOR i = 1 TO e
  PRINT "moved end ", i;
  IF i = 1 THEN e = 4
NEXT
FOR i = 5 TO 1
  PRINT "never";
NEXT
PRINT "after empty: ", i;
' negative counters still count up by one
FOR i = -2 TO 0
  PRINT "negative ", i;
NEXT
