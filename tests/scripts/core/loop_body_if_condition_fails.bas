' A block IF that starts a loop's body fails where its condition's plan
' fails, as any IF does: the division by zero is told where the general
' scan tells it, once the program ends, and the passes go on.
z = 2
FOR i = 1 TO 5
  IF 10 / z > 3 THEN
    PRINT "big ", i;
  ENDIF
  z = z - 1
NEXT
PRINT "after";
