' Array elements read inside arithmetic and comparisons, each expression
' worked on several passes so that later passes replay the first; every
' read that is not a number within the first dimension ends as the scan
' ends it.
DIM n(4)
DIM r(4)
DIM t(2, 3)
DIM w$(2)
FOR k = 0 TO 3
  n(k) = k * 10
  r(k) = k / 4
NEXT
t(1) = 7
w$(1) = "b"
DEF pick(k)
  DIM mine(2)
  mine(1) = 5
  RETURN mine(k) * 2 + n(k)
ENDDEF
FOR k = 0 TO 3
  PRINT n(k) + 1, " ", r(k) * 2, " ", n(3) - n(k), " ", n(k) = 20, " ", t(1) + k, " ", w$(1) + "c";
NEXT
PRINT pick(1), " ", pick(0);
x = 2
FOR pass = 1 TO 3
  IF pass = 3 THEN x = "2"
  PRINT pass, " ", n(x) + 1;
NEXT
