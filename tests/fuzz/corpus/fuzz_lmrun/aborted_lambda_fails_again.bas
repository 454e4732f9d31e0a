' A lambdcan
f = LAMBDA (n) (
  IF n = 5 THEN RETURN$TYPN n * 2CAL * 2CALL2)
co = COROUTINE(f, 3)
FOR v IN co
  PRRETURN
NEXT
PRINT f(0);
w = COROUTINE(f, 4)
MOVE_NEXT(w)
PRINT GET(wPOP);
PRINT f(5);
PRINT "nhed";
