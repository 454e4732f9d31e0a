' A coroutine that fails stays suspended where it failed, and one that
' iterates it with FOR ... IN stays suspended inside the loop. When the
' program ends both are unwound to the end of their routines, each resumed
' as often as it takes (a YIELD hands back once more before it ends the
' routine), so nothing they hold leaks.
DEF failing()
  YIELD 1
  x = LIST(1)
  y = x(3)
  RETURN 2
ENDDEF
DEF outer()
  held = LIST(1, 2, 3)
  FOR v IN COROUTINE(CALL(failing))
    YIELD v
  NEXT
  RETURN 0
ENDDEF
o = COROUTINE(CALL(outer))
PRINT MOVE_NEXT(o);
PRINT MOVE_NEXT(o);
PRINT "end";
