' A real subscript is no index a store reads where it stands: the general
' store reports it, on a pass after the loop's watch too.
DIM cells(8)
r = 1
FOR i = 0 TO 5
  cells(r) = i
  IF i = 4 THEN r = 1.5
NEXT
PRINT "not reached";
