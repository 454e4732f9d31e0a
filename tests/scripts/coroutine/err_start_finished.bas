' A finished coroutine can be neither started nor aborted.
DEF quick()
  RETURN 1
ENDDEF
co = COROUTINE(CALL(quick))
PRINT MOVE_NEXT(co), " ", MOVE_NEXT(co);
START(co)
