' A loop's first statement, once the first passes are watched, is dispatched
' by the kind it starts with: an array's element, a keyword of the flow. Each
' loop runs past the watch, and the passes after it end as the statement
' step ends them: at the line end, past a block, by a NEXT, an EXIT, a GOTO
' or a RETURN inside the statement.
DIM cells(9)
FOR i = 0 TO 8
  cells(i) = i * i
NEXT
PRINT "cells: ", cells(3), " ", cells(8);
FOR i = 0 TO 7
  cells(i + 1) = cells(i) + 1 : PRINT "shared ", cells(i + 1);
NEXT
' an IF block, and an IF whose NEXT ends some passes early
FOR i = 1 TO 8
  IF i MOD 3 = 0 THEN
    PRINT "block ", i;
  ENDIF
NEXT
FOR i = 1 TO 8
  IF i MOD 2 = 0 THEN NEXT
  PRINT "odd ", i;
NEXT
' an EXIT and a GOTO out of the loop on a pass after the watch
FOR i = 1 TO 9
  IF i = 7 THEN EXIT
NEXT
PRINT "exit at ", i;
FOR i = 1 TO 9
  IF i = 6 THEN GOTO gone
NEXT
gone:
PRINT "gone at ", i;
' a loop of its own, a WHILE, and a GOSUB whose RETURN comes back inside
t = 0
FOR i = 1 TO 6
  FOR j = 1 TO i
    t = t + j
  NEXT
NEXT
PRINT "inner: ", t;
FOR i = 1 TO 6
  WHILE t > 50
    t = t - 7
  WEND
  t = t * 2
NEXT
PRINT "while: ", t;
FOR i = 1 TO 6
  GOSUB tally
NEXT
PRINT "tally: ", t;
' an error in an element's statement on a pass after the watch
FOR i = 5 TO 12
  cells(i) = i
  PRINT "set ", i;
NEXT
PRINT "not reached";
END
tally:
  t = t + i
  RETURN
