' fib(25) through a lambda that calls itself by its captured name
DEF make_fib()
  fib = LAMBDA(n) (
    IF n < 2 THEN RETURN n
    RETURN fib(n - 1) + fib(n - 2)
  )
  RETURN fib
ENDDEF
f = make_fib()
PRINT f(25);
