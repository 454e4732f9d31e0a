' A coroutine never started whose argument list holds the coroutine itself:
' dropped, only the cycle keeps it, and the collection frees it; the
' dispatch passes that a started coroutine brings after the collection
' never reach its record again.
DEF f(x)
  RETURN 1
ENDDEF
DEF tick()
  YIELD 1
ENDDEF
box = LIST()
co = COROUTINE(CALL(f), box)
PUSH(box, co)
box = 0
co = 0
g = LAMBDA (x) (RETURN 1)
box = LIST()
co = COROUTINE(g, box)
PUSH(box, co)
co = 0
box = 0
gc()
k = COROUTINE(CALL(tick))
START(k)
t = ticks()
WHILE ticks() - t < 50
WEND
PRINT "done";
