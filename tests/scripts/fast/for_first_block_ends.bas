' A loop whose first statement is an IF block steps over the block's ENDIF
' and the line end before the NEXT as the statement step does, on every
' pass past the watch: whichever branch ran, with another statement after
' the block, and when the block leaves the loop or fails.
FOR i = 1 TO 7
  IF i MOD 3 = 0 THEN
    PRINT "third ", i;
  ELSEIF i MOD 2 = 0 THEN
    PRINT "even ", i;
  ELSE
    PRINT "other ", i;
  ENDIF
NEXT
t = 0
FOR i = 1 TO 6
  IF i > 2 THEN
    t = t + i
  ENDIF
  t = t * 2
NEXT
PRINT "after: ", t;
FOR i = 1 TO 9
  IF i = 7 THEN
    EXIT
  ENDIF
NEXT
PRINT "exit at ", i;
FOR i = 1 TO 9
  IF i = 6 THEN
    GOSUB tally
  ENDIF
NEXT
PRINT "tally: ", t;
DIM cells(6)
FOR i = 0 TO 8
  IF cells(i) = 0 THEN
    PRINT "clear ", i;
  ENDIF
NEXT
PRINT "not reached";
END
tally:
  t = t + 100
  RETURN
