' The one-line IFs of routines that run in place, with one, two and three
' parameters: a condition first seen false and then true, a real
' parameter, a branch with an ELSE, a condition that makes no number, and
' one that fails deep in the recursion.
DEF fib(n)
  IF n < 2 THEN RETURN n
  RETURN fib(n - 1) + fib(n - 2)
ENDDEF
DEF halves(x)
  IF x < 1 THEN RETURN x
  RETURN halves(x / 2) + 1
ENDDEF
DEF pick(n)
  IF n < 1 THEN RETURN 0 ELSE RETURN pick(n - 1) + n
ENDDEF
DEF count(k)
  IF k = "" THEN RETURN 0
  IF k > "m" THEN RETURN 10
  RETURN 1
ENDDEF
DEF twice(n, m)
  IF n < 1 THEN RETURN m
  IF m > 100 THEN RETURN -m
  RETURN twice(n - 1, m * 2)
ENDDEF
DEF steps(a, b, c)
  IF a < 1 THEN RETURN b + c
  RETURN steps(a - 1, c, b + c)
ENDDEF
DEF broken(n)
  IF 1 / (n - 2) > 5 THEN RETURN n
  RETURN broken(n - 1)
ENDDEF
PRINT fib(10), " ", fib(1), " ", fib(2.5), " ", fib(-1);
PRINT halves(5), " ", halves(0.25);
PRINT pick(4), " ", pick(0);
PRINT count(""), " ", count("z"), " ", count("b");
PRINT twice(3, 1), " ", twice(10, 1);
PRINT steps(5, 0, 1), " ", steps(0, 2, 3);
PRINT broken(2.1);
PRINT broken(4);
PRINT "not reached";
