' Started coroutines take turns, one resume each per pass, in START order;
' the main program keeps running statements, which drives the passes.
DEF count_a(n)
  FOR i = 1 TO n
    PRINT "a", i;
    YIELD
  NEXT
  PRINT "a ends";
ENDDEF
DEF count_b(n)
  FOR i = 1 TO n
    PRINT "b", i;
    YIELD
  NEXT
  PRINT "b ends";
ENDDEF
a = COROUTINE(CALL(count_a), 3)
b = COROUTINE(CALL(count_b), 2)
START(a)
START(b)
t = ticks()
WHILE ticks() - t < 400
WEND
PRINT "main ends";
