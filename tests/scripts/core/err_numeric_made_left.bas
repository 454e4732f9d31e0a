' Division by zero with a made value on its left, replayed.
DIM n(2)
n(1) = 8
FOR d = 1 TO 0 STEP -1
  PRINT -n(1) / d + 1, " ", (n(1) * 2) / d;
NEXT
