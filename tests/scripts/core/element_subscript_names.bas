' An element's lone subscript reads what its name names where it runs now:
' each activation of a recursive routine its own parameter, a loop's
' counter as the loop steps it, a name given a value only after a first read.
DIM cells(5)
FOR k = 0 TO 4
  cells(k) = k * 10
NEXT
DEF pick(k)
  IF k > 0 THEN pick(k - 1)
  PRINT "pick ", k, ": ", cells(k);
ENDDEF
pick(3)
PRINT "global k: ", k;
FOR k = 4 TO 0 STEP -2
  IF cells(k) = k * 10 THEN PRINT "loop ", k;
NEXT
FOR pass = 1 TO 2
  IF pass = 2 THEN later = 2
  PRINT "later ", pass, ": ", cells(later);
NEXT
