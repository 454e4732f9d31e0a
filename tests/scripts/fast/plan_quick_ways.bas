' One-operator and integer plans take a quick way when their names are
' remembered and their values integers, and the general way otherwise; both
' must give the same. Each plan runs on passes whose operands change kind,
' into targets that held a text, and in recursion, where each activation
' reads its names from a scope of its own.
DEF down(n)
  IF n < 1 THEN RETURN 0
  RETURN (n + 7) MOD 5 + down(n - 1)
ENDDEF
x = 1
t = "held"
FOR pass = 1 TO 6
  t = x - 1
  u = (x * 3 + 2) MOD 7
  PRINT t, " ", u, " ", x < 3, " ", 2 * x, " ", x / 2;
  IF pass = 2 THEN x = 16777216
  IF pass = 3 THEN x = 2.5
  IF pass = 4 THEN x = -2147483647
  IF pass = 5 THEN x = 0
  t = "again"
NEXT
PRINT down(6);
' Dividing by the variable that became zero stops at the operator.
PRINT 5 MOD x;
