' conditions of every kind of value, in IF and ELSEIF, one line and block
DEF kind(v)
  IF v THEN
    RETURN "true"
  ELSEIF v = 0 THEN
    RETURN "zero"
  ELSE
    RETURN "false"
  ENDIF
ENDDEF
PRINT kind(1), " ", kind(0), " ", kind(0.5), " ", kind(-2);
t = "text"
IF t THEN PRINT "text is true" ELSE PRINT "text is false"
l = LIST()
IF l THEN PRINT "list is true" ELSE PRINT "list is false"
IF NOT 0 THEN PRINT "not zero";
IF 1 > 2 THEN
  PRINT "never";
ELSEIF "a" < "b" THEN
  PRINT "texts compare";
ENDIF
IF 1 / 0 THEN PRINT "never"
PRINT "never";
