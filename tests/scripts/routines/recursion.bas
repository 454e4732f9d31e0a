' each activation has its own parameters; other locals are shared
DEF walk(n, tag$)
  shared = shared + 1
  IF n > 0 THEN walk(n - 1, tag$ + "<")
  PRINT n, " ", tag$, " ", shared;
ENDDEF
walk(3, "x")
DEF fact(n)
  IF n <= 1 THEN RETURN 1
  RETURN n * fact(n - 1)
ENDDEF
PRINT fact(10);
DEF fib(n)
  IF n < 2 THEN
    RETURN n
  ENDIF
  RETURN fib(n - 1) + fib(n - 2)
ENDDEF
PRINT fib(15);
' the parameter is read again after the inner call returned
DEF count_down$(n)
  IF n = 0 THEN RETURN "done"
  r$ = count_down$(n - 1)
  RETURN r$ + STR(n)
ENDDEF
PRINT count_down$(4);
DEF ack(m, n)
  IF m = 0 THEN RETURN n + 1
  IF n = 0 THEN RETURN ack(m - 1, 1)
  RETURN ack(m - 1, ack(m, n - 1))
ENDDEF
PRINT ack(2, 3);
' deep recursion through nested blocks stays within the native stack
DEF heavy(n)
  IF n > 0 THEN
    WHILE TRUE
      FOR i = 1 TO 1
        DO
          IF TRUE THEN
            RETURN heavy(n - 1) + 1
          ENDIF
        UNTIL TRUE
      NEXT
    WEND
  ENDIF
  RETURN 0
ENDDEF
PRINT heavy(500);
