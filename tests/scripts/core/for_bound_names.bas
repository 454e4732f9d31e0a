' A bound's name keeps naming what it named only while no name changes: a
' name with no value yet, then given one, moves the end
FOR i = 1 TO later
  PRINT "unset ", i;
NEXT
later = 2
FOR i = 1 TO later
  PRINT "pass ", i;
  IF i = 1 THEN later = 4
NEXT
PRINT "after: ", i;
' a routine's loop reads the global bound its body writes
lim = 3
DEF shadowing()
  FOR i = 1 TO lim
    PRINT "routine ", i, " to ", lim;
    lim = 5
  NEXT
ENDDEF
shadowing()
PRINT "global lim: ", lim;
' a bound whose name an assignment points at an array stops the loop
DIM grid(2)
m = 3
FOR i = 1 TO m
  PRINT "before array ", i;
  IF i = 2 THEN m = grid
NEXT
PRINT "after array: ", i;
' a member bound follows the instance its path goes through
CLASS box
  VAR n = 2
ENDCLASS
a = NEW(box)
b = NEW(box)
b.n = 4
c = a
FOR i = 1 TO c.n
  PRINT "member ", i;
  c = b
NEXT
' the same loop run from two routines sees each caller's own name
DEF run_to(n)
  FOR i = 1 TO n
    PRINT "to ", n, ": ", i;
  NEXT
ENDDEF
run_to(1)
run_to(2)
' a lambda's loop reads a captured name
make = LAMBDA (top) (
  RETURN LAMBDA () (
    FOR i = 1 TO top
      PRINT "captured ", i;
      top = 1
    NEXT
  )
)
f = make(3)
f()
f()
