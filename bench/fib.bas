' fib(24) by plain recursion
DEF fib(n)
  IF n < 2 THEN RETURN n
  RETURN fib(n - 1) + fib(n - 2)
ENDDEF
PRINT fib(24);
