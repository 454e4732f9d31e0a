' A generator yields its values to a ranged FOR loop, then its returned
' value; afterwards MOVE_NEXT gives 0. One that returns what it last yielded
' ends without an extra value, and GET on it then gives nil.
DEF gen(n)
  FOR i = 1 TO n
    YIELD i * 10
  NEXT
  RETURN "done"
ENDDEF
DEF same()
  YIELD 7
  RETURN 7
ENDDEF
DEF empty()
ENDDEF
co = COROUTINE(CALL(gen), 3)
PRINT TYPEOF(WAIT_FOR(1));
FOR v IN co
  PRINT v;
NEXT
PRINT "after: ", MOVE_NEXT(co), " ", GET(co);
s = COROUTINE(CALL(same))
n = 0
FOR v IN s
  n = n + 1
  PRINT "same ", v;
NEXT
PRINT "values ", n, " get ", GET(s);
e = COROUTINE(CALL(empty))
PRINT "empty ", MOVE_NEXT(e), " ", MOVE_NEXT(e);
it = ITERATOR(co)
PRINT "iterator is itself: ", it = co;
