' A recursive routine's caller reads its parameters again after each call
DEF walk(n, acc)
  IF n = 0 THEN RETURN acc
  r = walk(n - 1, acc + n)
  RETURN r + n * 1000 + acc
ENDDEF
PRINT walk(4, 1);

' a parameter named as a global the callee changes
x = 100
DEF shadow(x)
  IF x < 1 THEN
    x_seen = x
    RETURN 0
  ENDIF
  inner = shadow(x - 1)
  RETURN inner + x
ENDDEF
PRINT shadow(3);
PRINT x;

' the callee makes new names, which changes what names may mean
DEF grow(n)
  IF n = 0 THEN RETURN 0
  t = grow(n - 1)
  IF n = 2 THEN made_here = n
  RETURN t * 10 + n
ENDDEF
PRINT grow(5);

' a name listed twice has one copy
DEF twice(a, a)
  IF a <= 0 THEN RETURN 0
  RETURN twice(a - 1, a - 2) + a
ENDDEF
PRINT twice(5, 6);

' a caller that makes an array after its calls
DEF deep(n)
  IF n = 0 THEN RETURN 1
  a = deep(n - 1)
  b = deep(n - 1)
  DIM local(2)
  local(1) = n
  RETURN a + b + local(1) * n
ENDDEF
PRINT deep(4);

' the second call's argument reads the parameter the first call's activation named
DEF fib(n)
  IF n < 2 THEN RETURN n
  RETURN fib(n - 1) + fib(n - 2)
ENDDEF
PRINT fib(12);
DEF duo(a, b)
  IF a < 1 THEN RETURN b
  RETURN duo(a - 1, b + a) * 2 + duo(a - 2, b - a)
ENDDEF
PRINT duo(5, 1);
