' IFs met again and again: one-line and block, with their condition's
' value changing from pass to pass, and from a number to a text
DEF pick(v)
  IF v THEN RETURN "yes" ELSE RETURN "no"
ENDDEF
DEF grade(n)
  IF n < 2 THEN
    RETURN "low"
  ELSEIF n < 4 THEN
    RETURN "mid"
  ELSE
    RETURN "high"
  ENDIF
ENDDEF
FOR i = 0 TO 5
  PRINT pick(i MOD 2), " ", grade(i);
NEXT
a = 1
FOR i = 1 TO 4
  IF a THEN PRINT "a: ", a; ELSE PRINT "not a";
  IF i > 1 THEN PRINT "later"; : PRINT "more";
  IF i = 2 THEN a = "text"
  IF i = 3 THEN a = 0
  IF i > 1 THEN IF i < 4 THEN PRINT "inner";
NEXT
DEF size(v)
  IF v < 0 THEN RETURN -v : PRINT "never";
  RETURN v
ENDDEF
FOR i = 1 TO 9
  PRINT size(i - 3);
  IF i = 5 THEN EXIT : PRINT "never";
NEXT
PRINT "left at ", i;
b = 3
IF b THEN
