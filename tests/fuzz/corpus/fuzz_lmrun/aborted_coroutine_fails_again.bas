f = LAMBDA (n) (
  IF n = 5 THEN RETURN$TYPN n * 2)
co = COROUTINE(f, 3)
MOVE_NEXT(co)
x = 
