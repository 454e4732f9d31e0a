' Wrong arguments give the interpreter's own errors: inside a coroutine
' they are reported and the program goes on; at the top level they end it.
DEF bad_error_arg()
  x = GET_ERROR(1)
ENDDEF
DEF bad_wait()
  YIELD WAIT_FOR("soon")
ENDDEF
a = COROUTINE(CALL(bad_error_arg))
PRINT "a: ", MOVE_NEXT(a);
b = COROUTINE(CALL(bad_wait))
PRINT "b: ", MOVE_NEXT(b);
c = COROUTINE(1)
PRINT "never";
