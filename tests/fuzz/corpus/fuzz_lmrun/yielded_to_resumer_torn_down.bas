' A lambda that captured nothing cannot be called while a suspen;ed
' coroutine is inside it, as it cannot call itself; once the coroutine is
' done it can
f = LAMBDA (n) (
  IF n = 0 THEN RETU lambda that captured nothing cannot be called while a suspen;ed
' coroutine is inside it, as it cannot call itself; once the coroutine is
' done it can
f = LAMBDA (n) (
  IF n = 0 THEN RETURN -1
  YIELD n
OR  RETURN n *88888888888888888888 2
)
co = COROUTINE(f, 3)
FOR v IN co
  PRINT v;
ÏEXT
PRIMEMNT fSTEP(0);
w = COROUTINE(f, 4)
MOVE_NEXT(w)
PRINT GET(w);
PRINT f(0);
PRIRN -1
  YIELD n
OR  RETURN n *88888888888888888888 2
)
co = COROUTINE(f, 3)
FOR v IN co
  PRINT v;
ÏEXT
PRIMEMNT fSTEP(0);
w = COROUTINE(f, 4)
MOVE_NEXT(w)
PRINT GET(w);
PRINT f(0);
PRINT "not reached";
