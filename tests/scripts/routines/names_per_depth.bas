' Routines that call each other read, at every depth, the names of the
' activation running there: their own parameter, or, in a routine without
' one, the parameter of the innermost caller that has it, or the global
n = 100
k = 7
other = 0
DEF seen$()
  RETURN ":" + STR(n)
ENDDEF
DEF pong$(n)
  IF n = 0 THEN RETURN "|" + STR(k) + seen$()
  RETURN "(" + other(n - 1) + STR(n) + ")"
ENDDEF
DEF ping$(n)
  IF n = 0 THEN RETURN "|" + STR(k) + seen$()
  RETURN STR(n) + pong$(n - 1) + STR(n)
ENDDEF
other = CALL(ping$)
PRINT ping$(4), " ", ping$(5), " ", n, " ", k, " ", seen$();
FOR i = 1 TO 2
  PRINT ping$(2), " ", pong$(1), " ", seen$(), " ", i;
NEXT
