' A queued coroutine cannot be started again.
DEF forever()
  WHILE 1
    YIELD
  WEND
ENDDEF
co = COROUTINE(CALL(forever))
START(co)
PRINT "started once";
START(co)
PRINT "never";
