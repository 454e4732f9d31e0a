' a call that yields a number on the first pass and a text on the second,
' inside the same sum
DEF pick(n)
  IF n = 1 THEN RETURN 41
  RETURN "t"
ENDDEF
FOR i = 1 TO 2
  PRINT pick(i) + 1;
NEXT
