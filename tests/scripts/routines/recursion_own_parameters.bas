' Recursion through a body that only reads and writes its parameters and
' calls itself: each activation has its own parameters, a string given to
' one goes with its activation, and integers that outgrow their kind become
' reals as in any call; callers holding a string or a result that is no
' number see the same.
DEF keep(n)
  IF n = 1 THEN n = "gone" : RETURN 100
  RETURN keep(n - 1) + n
ENDDEF
PRINT keep(4);
DEF grow(n, acc)
  IF n = 0 THEN RETURN acc
  RETURN grow(n - 1, acc * 3)
ENDDEF
PRINT grow(18, 1), " ", grow(25, 1), " ", grow(3, 1.5);
DEF halves(n, d)
  IF d = 0 THEN RETURN n
  RETURN halves(n / 2, d - 1) + n MOD 3
ENDDEF
PRINT halves(100, 4), " ", halves(7, 0);
DEF tags(n, t)
  IF n = 0 THEN RETURN t
  RETURN tags(n - 1, t + "<") + t
ENDDEF
PRINT tags(3, "a");
DEF words(n)
  IF n = 0 THEN RETURN "end"
  RETURN words(n - 1) + "."
ENDDEF
PRINT words(3);
DEF fib(n)
  IF n < 2 THEN RETURN n
  RETURN fib(n - 1) + fib(n - 2)
ENDDEF
PRINT fib(15), " ", fib(2.5);
DEF mix(n, t)
  IF n = 0 THEN RETURN t
  RETURN mix(n - 1, n) + mix(n - 1, 1)
ENDDEF
PRINT mix(3, "s"), " ", mix(3, 5);
