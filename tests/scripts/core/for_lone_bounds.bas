' bounds of one token each are read where they stand on every pass; every
' other form takes the long way, and the two agree pass by pass
' a lone STEP that the body changes, down to zero and below
k = 3
FOR i = 1 TO 12 STEP k
  PRINT "k ", i, " ", k;
  IF k = 1 THEN k = -1 ELSE k = k - 1
NEXT
PRINT "after: ", i;
' a lone STEP that stops holding a number ends the loop at its next test
k = 2
FOR i = 1 TO 9 STEP k
  PRINT "text step ", i;
  k = "no"
NEXT
PRINT "after: ", i;
' a step that is longer than one token, or a negative literal
k = 1
FOR i = 1 TO 10 STEP k + 2
  PRINT "long step ", i;
NEXT
FOR i = 3 TO 1 STEP -1
  PRINT "minus ", i;
NEXT
' an end longer than one token with a lone step, and the other way round
n = 4
FOR i = 1 TO n + 1 STEP 2
  PRINT "long end ", i;
NEXT
FOR i = 1 TO n STEP (1)
  PRINT "bracket step ", i;
NEXT
' a step the body changes through its end, and a step that is the counter
n = 2
FOR i = 1 TO 40 STEP n
  n = n + n
  PRINT "grown ", i;
NEXT
FOR i = 1 TO 3 STEP i
  PRINT "own step ", i;
NEXT
' a real end, a real step and an end that starts as text
e = 2.5
FOR i = 1 TO e STEP 0.75
  PRINT "real ", i;
NEXT
e = "x"
FOR i = 1 TO e
  PRINT "never";
NEXT
PRINT "text end: ", i;
' nested loops sharing their end, on one line and on several
m = 2
FOR a = 1 TO m : FOR b = a TO m : PRINT a, b; : NEXT : NEXT
FOR a = 1 TO m STEP 1
  FOR b = 1 TO m STEP m
    PRINT "nest ", a, " ", b;
  NEXT b
NEXT a
' a routine's own end and step
DEF steps(last, by)
  FOR i = 1 TO last STEP by
    PRINT "routine ", i;
  NEXT
ENDDEF
steps(7, 3)
steps(2, -1)
' errors in a bound keep their place
FOR i = 1 TO 3 STEP 1 / 0
  PRINT "never";
NEXT
