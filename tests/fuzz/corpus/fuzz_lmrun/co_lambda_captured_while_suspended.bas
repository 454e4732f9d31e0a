' A lambda that captured variables can be called while a suspended
' coroutine is inside it: the call sees the captured variables, and what it
' writes to them the coroutine sees when it goes on
DEF make(k)
  RETURN LAMBDA (n) (
    IF n = 0 THEN RETURN k
    IF n < 0 THEN
      k = k - n
      RETURN k
    ENDIF
    YIELD n + k
    RETURN n * k
  )
ENDDEF
f = make(10)
PRINT f(0);
w = COROUTINE(f, 4)
MOVE_NEXT(w)
PRINT GET(w);
PRINT f(0);
PRINT f(-5);
MOVE_NEXT(w)
PRINT GET(w);
PRINT f(0);
