' A yielded WAIT_FOR keeps the coroutine out of the passes for its whole
' duration, counted from when it was last resumed (a loaded machine may take a
' while from that resume to the coroutine's own first tick): 0.3 s is about 0.3 s, a
' wait past 65.535 s does not wrap round to a short one, and a negative
' wait is no wait.
waited = -1
DEF waiter(seconds)
  t = ticks()
  YIELD WAIT_FOR(seconds)
  waited = ticks() - t
ENDDEF
DEF spin(ms)
  t = ticks()
  WHILE ticks() - t < ms
  WEND
ENDDEF
waited = -1
w = COROUTINE(CALL(waiter), 0.3)
START(w)
spin(200)
PRINT "after 0.2 s: ", waited;
t = ticks()
WHILE waited < 0 AND ticks() - t < 3000
WEND
PRINT "0.3 s wait ended in time: ", waited >= 200 AND waited < 3000;
waited = -1
long = COROUTINE(CALL(waiter), 65.6)
START(long)
spin(300)
PRINT "65.6 s wait still waiting: ", waited;
ABORT(long)
waited = -1
neg = COROUTINE(CALL(waiter), -1)
START(neg)
t = ticks()
WHILE waited < 0 AND ticks() - t < 3000
WEND
PRINT "negative wait ended: ", waited >= 0 AND waited < 1000;
