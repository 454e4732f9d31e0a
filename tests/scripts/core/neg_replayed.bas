' Unary minus on what one variable holds, the same expressions evaluated for
' each value in turn: integers, reals and zero; then a text, which keeps its
' value and is reported once the statement ends.
FOR v IN LIST(3, 2.5, 0, -7, -0.25, 16777216)
  PRINT -v, " ", 10 - -v * 2;
NEXT
v = "x"
FOR i = 1 TO 2
  PRINT -v;
NEXT
