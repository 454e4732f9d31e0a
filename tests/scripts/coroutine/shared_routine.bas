' A routine that a suspended coroutine is inside can be called meanwhile by
' the main program, and a coroutine can call a routine the main program is
' inside: each activation has its own parameters (locals are the routine's
' own, shared as in recursion), and both go on where they were.
DEF steps(n)
  t = n * 100
  IF n = 0 THEN RETURN -1
  YIELD n
  YIELD t
  RETURN n + t
ENDDEF
co = COROUTINE(CALL(steps), 3)
FOR v IN co
  got = steps(0)
  PRINT v, " ", got;
NEXT

DEF g(x, c)
  IF x = 0 THEN RETURN 0
  MOVE_NEXT(c)
  got = GET(c)
  PRINT "g ", x, " got ", got;
  RETURN x
ENDDEF
DEF runner(k)
  v = g(0, 0)
  YIELD v + k
ENDDEF
r = COROUTINE(CALL(runner), 7)
answer = g(4, r)
PRINT "main ", answer;

' The main program recurses through a routine a coroutine is inside.
DEF walk(n, y)
  IF y THEN
    YIELD n
    RETURN n * 2
  ENDIF
  IF n = 0 THEN RETURN 0
  RETURN n + walk(n - 1, 0)
ENDDEF
w = COROUTINE(CALL(walk), 9, 1)
MOVE_NEXT(w)
first = GET(w)
meanwhile = walk(3, 0)
PRINT "first ", first, " meanwhile ", meanwhile;
MOVE_NEXT(w)
PRINT "last ", GET(w), " again ", walk(4, 0);
