' A lambda that captured nothing cannot be called while a suspended
' coroutine is inside it, as it cannot call itself; once the coroutine is
' done it can
f = LAMBDA (n) (
  IF n = 0 THEN RETURN -1
  YIELD n
  RETURN n * 2
)
co = COROUTINE(f, 3)
FOR v IN co
  PRINT v;
NEXT
PRINT f(0);
w = COROUTINE(f, 4)
MOVE_NEXT(w)
PRINT GET(w);
PRINT f(0);
PRINT "not reached";
