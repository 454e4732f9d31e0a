' fib(10) by recursion through GOSUB, with its own stack of partial results
DIM stack(64)
sp = 0
n = 10
GOSUB fib
PRINT r;
END
fib:
  IF n < 2 THEN
    r = n
    RETURN
  ENDIF
  sp = sp + 1
  stack(sp) = n
  n = n - 1
  GOSUB fib
  n = stack(sp) - 2
  stack(sp) = r
  GOSUB fib
  r = r + stack(sp)
  sp = sp - 1
RETURN
