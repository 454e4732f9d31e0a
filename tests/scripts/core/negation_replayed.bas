' Unary minus before one plain operand, alone and inside arithmetic, worked
' on several passes so that later passes replay the first. The smallest
' integer is its own negation; a text operand ends as the scan ends it.
low = 0 - 2147483647 - 1
h = 2.5
DIM n(3)
n(1) = 4
FOR k = 1 TO 3
  PRINT -k, " ", 10 * -k, " ", -h + k, " ", -low, " ", n(1) - -k, " ", -n(1) + -k;
NEXT
v = 3
FOR pass = 1 TO 3
  IF pass = 3 THEN v = "x"
  PRINT -v;
NEXT
