' A block IF that starts a loop's body, judged by its condition's plan on
' every pass once the loop knows the body: a false condition goes on at its
' ENDIF, its ELSE or its ELSEIF, a true one runs its block, a condition
' that turns to text is judged the general way, and one that fails stops
' the loop where its element stands.
DIM cells(6)
cells(2) = 1
cells(5) = 2.5
FOR i = 0 TO 5
  IF cells(i) = 0 THEN
    PRINT "empty ", i;
  ENDIF
NEXT
FOR i = 0 TO 5
  IF cells(i) = 1 THEN
    PRINT "one ", i;
  ELSEIF cells(i) > 2 THEN
    PRINT "more ", i;
  ELSE
    PRINT "none ", i;
  ENDIF
NEXT
n = 0
FOR i = 1 TO 6
  IF n < 3 THEN
    n = n + i
    IF n > 2 THEN
      PRINT "passed ", n;
    ENDIF
  ENDIF
  PRINT "n ", n;
NEXT
k = 0
FOR i = 1 TO 4
  IF k = k THEN
    PRINT "same ", k;
    IF i = 2 THEN k = "text"
  ENDIF
NEXT
FOR i = 1 TO 9
  IF i > 3 THEN
    EXIT
  ENDIF
  PRINT "before exit ", i;
NEXT
PRINT "after exit ", i;
FOR i = 3 TO 9
  IF cells(i) = 0 THEN
    PRINT "cell ", i;
  ENDIF
NEXT
