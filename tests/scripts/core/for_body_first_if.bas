' a loop whose body starts with an IF, in every shape its passes take
DIM a(11)
FOR i = 0 TO 10
  IF a(i) = 0 THEN
    IF i * i <= 10 AND i > 1 THEN
      FOR j = i * i TO 10 STEP i
        a(j) = 1
      NEXT
    ENDIF
  ENDIF
NEXT
FOR i = 2 TO 10
  IF a(i) = 0 THEN PRINT i;
NEXT
FOR i = 1 TO 9 STEP 2
  IF i = 5 THEN
    EXIT
  ELSE
    PRINT "odd ", i;
  ENDIF
NEXT
PRINT "left at ", i;
FOR i = 1 TO 10
  IF i = 2 THEN
    i = 7
  ENDIF
  PRINT i;
NEXT i
FOR i = 3 TO 1 STEP -1
  IF i MOD 2 THEN
    PRINT "step ", i;
  ENDIF
NEXT
FOR i = 0 TO 1 STEP 0.25
  IF i > 0.5 THEN
    PRINT i;
  ENDIF
NEXT
DEF first_over(n)
  FOR i = 1 TO 100
    IF i * i > n THEN
      RETURN i
    ENDIF
  NEXT
  RETURN -1
ENDDEF
PRINT first_over(50), " ", first_over(99999);
' a counter the body turns into text ends the loop at its next test
FOR i = 1 TO 3
  IF i = 2 THEN
    i = "two"
  ENDIF
NEXT
PRINT i;
