' A suspended coroutine that only a cycle of its own keeps is collected:
' the collection only marks it, and it is aborted (its pending YIELD ends
' it) after the collection, never resumed inside it. One whose parameter
' holds the cycle stays alive until the program ends; aborting it then
' drops the last holder of its own value while its fiber unwinds, and the
' record waits until that fiber is at rest. Nothing leaks.
DEF loose()
  PRINT "loose runs";
  YIELD 1
  PRINT "never after the abort";
ENDDEF
DEF bound(box)
  PRINT "bound runs";
  YIELD 1
  PRINT "never after the abort";
ENDDEF
box = LIST()
co = COROUTINE(CALL(loose), box)
PUSH(box, co)
PRINT MOVE_NEXT(co);
co = NIL
box = NIL
gc()
PRINT "collected";
box = LIST()
co = COROUTINE(CALL(bound), box)
PUSH(box, co)
PRINT MOVE_NEXT(co);
co = NIL
box = NIL
gc()
PRINT "done";
