x = 1
IF x = 1 THEN PRINT "one-line true";
IF x = 2 THEN PRINT "never";
IF x = 2 THEN a = 1 ELSE a = 2
PRINT "a = ", a;
IF x THEN a = 10 : b = 20
PRINT a, " ", b;
IF 0 THEN a = 5 : b = 6
PRINT a, " ", b;
IF 1 THEN a = 1 ELSE a = 2 : b = 3
PRINT a, " ", b;
IF 0 THEN a = 1 ELSE a = 2 : b = 3
PRINT a, " ", b;
' a block IF runs only its first true branch
FOR n = 1 TO 4
  IF n = 1 THEN
    PRINT "n is one";
  ELSEIF n = 2 THEN
    PRINT "n is two";
  ELSEIF n < 4 THEN
    PRINT "n is below four";
  ELSE
    PRINT "n is something else";
  ENDIF
NEXT
' the ELSE of a nested IF is not the ELSE of the outer one
IF 0 THEN
  IF 1 THEN
    PRINT "never";
  ELSE
    PRINT "never";
  ENDIF
  IF 1 THEN PRINT "never"; ELSE PRINT "never";
ELSE
  PRINT "outer else";
ENDIF
IF 1 THEN
  IF 0 THEN
    PRINT "never";
  ELSE
    PRINT "inner else";
  ENDIF
ELSE
  PRINT "never";
ENDIF
IF 0 THEN
  PRINT "never";
ENDIF
IF 1 THEN ' a comment after THEN keeps the block form
  PRINT "block after a comment";
ENDIF
' only integer 0, NIL and the real +0.0 are false
IF 0.0 THEN PRINT "never";
IF 0.5 THEN PRINT "0.5 is true";
IF -0.0 THEN PRINT "-0.0 is true";
IF NIL THEN PRINT "never";
IF "" THEN PRINT "a string is true";
IF -1 THEN PRINT "-1 is true";
IF x = 1 AND NOT (x = 2) THEN PRINT "combined condition";
PRINT "end";
