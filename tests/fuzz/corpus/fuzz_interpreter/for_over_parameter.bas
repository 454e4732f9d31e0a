' A counted FOR over a routine's parameter steps the variable the name
' names in the running activation, a recursive one's own copy included:
' its test, its step and its body see the one variable, as do a lambda's and
' a method's loops. Locals other than parameters stay shared between the
' activations.
DEF walk(depth, i)
  IF depth = 0 THEN RETURN 0
  FOR i = 1 TO 2
    PRINT depth, " i = ", i;
    walk(depth - 1, 0)
  NEXT
  PRINT depth, " done at ", i;
ENDDEF
walk(2, 0)
DEF count_down(n, k)
  shared = n
  IF n > 0 THEN count_down(n - 1, 0)
  FOR k = n TO 1 STEP -1
    IF k = 2 THEN NEXT k
    PRINT n, ":", k, " ";
  NEXT k
  PRINT "/", shared;
ENDDEF
count_down(3, 0)
DEF visit(depth, x)
  IF depth = 0 THEN RETURN 0
  FOR x IN LIST("a", "b")
    visit(depth - 1, "-")
    PRINT depth, x, " ";
  NEXT
  PRINT "|", x;
ENDDEF
visit(2, "start")
f = LAMBDA (j) (
  FOR j = 1 TO 3
  NEXT
  RETURN j
)
PRINT f(0);
' a method's loop over a field steps the field of its own instance
CLASS counter
  VAR n = 0
  DEF run(last)
    FOR n = 1 TO last
    NEXT
    RETURN n
  ENDDEF
ENDCLASS
a = NEW(counter)
b = NEW(counter)
PRINT a.run(3), " ", b.run(5), " ", a.n, " ", b.n;
