' Conditions that a numeric plan works out decide IF, ELSEIF, WHILE and
' UNTIL as the general evaluation does: zero is false, any other number
' (a real, a negative zero) true, and a plan over something that is no
' number goes the general way.
DEF judge$(v)
  IF v THEN RETURN "yes"
  RETURN "no"
ENDDEF
DEF sign$(n)
  IF n < 0 THEN
    RETURN "-"
  ELSEIF n > 0 THEN
    RETURN "+"
  ENDIF
  RETURN "0"
ENDDEF
z = 0
h = 0.5
PRINT judge$(z * 3), judge$(h * 1), judge$(h - 0.5), judge$(z * -1.5), judge$(h < 1);
PRINT sign$(-2), sign$(0), sign$(3), sign$(h - 1);
' the same conditions again, once the plans are made
FOR i = 1 TO 2
  IF z + 1 THEN PRINT "one";
  IF z * 2 THEN PRINT "never" ELSE PRINT "else";
  IF h + z THEN PRINT "half";
NEXT
n = 0
WHILE n < 3
  n = n + 1
WEND
DO
  n = n - 1
UNTIL n < 1
PRINT n;
' a name that holds text in a planned condition
t = "ab"
u = "ab"
FOR i = 1 TO 2
  IF t = u THEN PRINT "same text";
  IF t < u THEN PRINT "before" ELSE PRINT "not before";
NEXT
' a condition whose plan divides by zero reports it and goes on
IF 7 / z THEN PRINT "divided";
PRINT "went on";
