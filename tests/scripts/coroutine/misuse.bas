' Misuse inside coroutines is reported as "Invalid coroutine operation"
' (the failing coroutine stays suspended and the program goes on); GET_ERROR
' then gives the message once. A routine one coroutine has called cannot be
' called by another until the first ends.
DEF helper()
  YIELD 1
ENDDEF
DEF nested()
  helper()
ENDDEF
DEF starter(other)
  START(other)
ENDDEF
DEF shared()
  RETURN 5
ENDDEF
DEF first_user()
  x = shared()
  YIELD x
ENDDEF
DEF second_user()
  PRINT "second got ", shared();
ENDDEF
DEF third_user()
  PRINT "third got ", shared();
ENDDEF
n = COROUTINE(CALL(nested))
PRINT "nested: ", MOVE_NEXT(n);
PRINT GET_ERROR(n), " then ", GET_ERROR(n);
idle = COROUTINE(CALL(first_user))
s = COROUTINE(CALL(starter), idle)
PRINT "starter: ", MOVE_NEXT(s);
u1 = COROUTINE(CALL(first_user))
u2 = COROUTINE(CALL(second_user))
PRINT "first: ", MOVE_NEXT(u1), " ", GET(u1);
PRINT "second: ", MOVE_NEXT(u2);
PRINT "main may call it: ", shared();
ABORT(u1)
u3 = COROUTINE(CALL(third_user))
PRINT "after abort: ", MOVE_NEXT(u3);
