' a loop reads its lone bounds in place at the depth its head found; loops
' entered from inside expressions, under a prefix operator, in a lambda and
' at every level of a deep recursion count the same as anywhere else
DEF span(last, by)
  t = 0
  FOR i = 1 TO last STEP by
    t = t + i
  NEXT
  RETURN t
ENDDEF
PRINT "in a sum: ", 1 + span(9, 2) * 2;
PRINT "under NOT: ", NOT span(4, 1), " ", -span(4, 1);
PRINT "as an argument: ", ABS(span(3, 1)), " ", span(span(3, 1), span(1, 1));
f = LAMBDA (n) (RETURN span(n, n - 1))
PRINT "in a lambda: ", f(5) + f(2);
' the bounds are variables of the caller's own routine at every level
DEF deep(n)
  IF n = 0 THEN RETURN 0
  last = 3
  by = 1
  s = 0
  FOR k = 1 TO last STEP by
    s = s + k
  NEXT
  RETURN s + deep(n - 1)
ENDDEF
PRINT "deep: ", deep(40);
' recursion to the call-stack limit, a loop at every level
DEF down(n)
  top = 2
  FOR k = 1 TO top
  NEXT
  RETURN 1 + down(n + 1)
ENDDEF
PRINT down(1);
