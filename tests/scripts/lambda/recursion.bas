' recursion through a captured name: each activation has its own parameter
DEF make_fact()
  fact = LAMBDA(n, finished) (
    IF finished THEN
      fact = NIL
      RETURN 0
    ENDIF
    IF n <= 1 THEN RETURN 1
    RETURN n * fact(n - 1, 0)
  )
  RETURN fact
ENDDEF
f = make_fact()
PRINT f(5, 0), " ", f(10, 0);
' the lambda holds itself through its captured copy; clearing that copy
' lets reference counting free it
f(0, 1)
'' a lambda may call a routine that calls it back while it has captures
w = NIL
DEF walk(n)
  RETURN w(n)
ENDDEF
DEF make_walker()
  delta = 1
  RETURN LAMBDA(n) (IF n <= 0 THEN RETURN 0 ELSE RETURN n + walk(n - delta))
ENDDEF
w = make_walker()
PRINT walk(4);
