' Dropping the last holder of a coroutine that is queued, suspended or
' waiting takes it out of the run queue; the program goes on and nothing
' leaks.
DEF ticker(box)
  WHILE 1
    PUSH(box, 1)
    YIELD WAIT_FOR(0.01)
  WEND
ENDDEF
box = LIST()
co = COROUTINE(CALL(ticker), box)
START(co)
t = ticks()
WHILE LEN(box) < 3
WEND
co = NIL
n = LEN(box)
t = ticks()
WHILE ticks() - t < 100
WEND
PRINT "stopped growing: ", LEN(box) = n;
g = COROUTINE(CALL(ticker), LIST())
PRINT MOVE_NEXT(g);
g = NIL
PRINT "done";
