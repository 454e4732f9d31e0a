' a pass whose counter and lone bounds are all integers is told on its own;
' a bound or counter the body makes a real goes the general way from the
' next pass on, and the two agree pass by pass
' an end and a step the body makes reals
e = 4
FOR i = 1 TO e
  PRINT "real end ", i;
  IF i = 2 THEN e = 3.5
NEXT
PRINT "after real end: ", i;
k = 2
FOR i = 1 TO 9 STEP k
  PRINT "real step ", i;
  k = 1.5
NEXT
PRINT "after real step: ", i;
' a step going down, read from a variable, and a counter that starts past
' the end in either direction
k = -2
FOR i = 5 TO 0 STEP k
  PRINT "down ", i;
NEXT
PRINT "after down: ", i;
FOR i = 1 TO 0 STEP k
  PRINT "down from below ", i;
NEXT
FOR i = 0 TO 1 STEP k
  PRINT "never down";
NEXT
PRINT "after never: ", i;
' a step of zero never ends the loop by itself
z = 0
n = 0
FOR i = 7 TO 1 STEP z
  n = n + 1
  IF n = 3 THEN EXIT
NEXT
PRINT "zero step: ", i, " passes ", n;
' a step past the largest integer makes the counter a real
big = 2147483640
k = 5
FOR i = big TO 2147483647 STEP k
  PRINT "near top ", i;
NEXT
PRINT "after near top: ", i;
' the counter the body sets past the end, and back before it
FOR i = 1 TO 3
  PRINT "set ", i;
  IF i = 2 THEN i = 10
NEXT
PRINT "after set: ", i;
