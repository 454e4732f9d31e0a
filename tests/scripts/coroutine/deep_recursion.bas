' Recursion without end inside a coroutine fails with an error on the
' coroutine's own stack instead of overrunning it; the program goes on.
DEF down(n)
  RETURN down(n + 1)
ENDDEF
DEF runner()
  x = down(1)
ENDDEF
co = COROUTINE(CALL(runner))
PRINT "moved: ", MOVE_NEXT(co);
PRINT "still here";
