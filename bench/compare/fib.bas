' fib(30) by plain recursion
DEF fib(n)
  IF n < 2 THEN RETURN n
  RETURN fib(n - 1) + fib(n - 2)
ENDDEF
size = 30
PRINT fib(size);
