' A coroutine whose argument list holds the coroutine itself, and which a
' collection found reachable before it was dropped: that collection marked
' the argument through the coroutine, so the argument is no candidate when
' the next collection frees the coroutine's value. The argument goes with
' it, and aborting the coroutine afterwards never reaches the freed value.
' Once for a coroutine never started, once for one suspended at its YIELD.
DEF f(x)
  RETURN 1
ENDDEF
DEF loose()
  PRINT "loose runs";
  YIELD 1
  PRINT "never after the abort";
ENDDEF
box = LIST()
co = COROUTINE(CALL(f), box)
PUSH(box, co)
box = 0
gc()
co = 0
gc()
PRINT "unstarted collected";
box = LIST()
co = COROUTINE(CALL(loose), box)
PUSH(box, co)
PRINT MOVE_NEXT(co);
box = 0
gc()
co = 0
gc()
PRINT "suspended collected";
