' The same block IFs taken again and again, each time by another branch:
' where a false condition goes on must not depend on how the block was
' reached before.
DEF classify(n)
  IF n MOD 4 = 0 THEN
    IF n > 4 THEN
      kind = "big four"
    ELSE
      kind = "four"
    ENDIF
  ELSEIF n MOD 4 = 1 THEN
    IF n = 1 THEN kind = "one" ELSE kind = "one more"
  ELSEIF n MOD 4 = 2 THEN
    kind = "two"
    IF n > 5 THEN
      kind = kind + " late"
    ENDIF
  ELSE
    k = 0
    WHILE k < 2
      IF k = 1 THEN
        kind = "three, twice"
      ENDIF
      k = k + 1
    WEND
  ENDIF
  RETURN kind
ENDDEF

FOR n = 1 TO 9
  PRINT n, " ", classify(n);
NEXT

' A false block whose nested blocks were never entered, then entered.
FOR pass = 1 TO 3
  IF pass = 2 THEN
    IF pass = 2 THEN
      PRINT "inner of pass two";
    ELSE
      PRINT "never";
    ENDIF
  ELSEIF pass = 3 THEN
    PRINT "pass three";
  ENDIF
  IF pass <> 2 THEN
    PRINT "not two: ", pass;
  ENDIF
NEXT

' A true branch taken again and again steps over an ELSE whose own blocks
' hold an ELSE and an ENDIF of their own.
FOR n = 1 TO 5
  IF n <> 3 THEN
    PRINT "then ", n;
  ELSE
    IF n = 3 THEN
      PRINT "else, inner then";
    ELSE
      PRINT "never";
    ENDIF
    PRINT "else goes on";
  ENDIF
  PRINT "after ", n;
NEXT
