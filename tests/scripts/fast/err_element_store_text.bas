' A text stored into a number array's cell is refused as it always was, on
' a pass after the loop's watch, where the cell's store runs where its
' tokens stand.
DIM cells(8)
t = "text"
v = 1
FOR i = 0 TO 7
  cells(i) = v
  IF i = 5 THEN v = t
NEXT
PRINT "not reached";
