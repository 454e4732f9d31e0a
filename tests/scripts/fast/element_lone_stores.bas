' "name(i) = v" with one token for the subscript and one for the value is
' stored where both stand, in a loop's first statement and anywhere else:
' a number into a real cell, one subscript into a grid, a text array the
' general way, and a cell past the end reported as it always was.
DIM cells(5)
DIM grid(3, 4)
DIM names$(3)
h = 2.5
k = 3
FOR i = 0 TO 4
  cells(i) = i
NEXT
PRINT cells(0), " ", cells(4);
FOR i = 0 TO 2
  cells(i) = h
  grid(i) = k
NEXT
PRINT cells(2), " ", grid(2), " ", grid(1, 1);
cells(k) = 7
cells(1) = -1
PRINT cells(3), " ", cells(1);
FOR i = 0 TO 2
  names$(i) = "n"
NEXT
PRINT names$(0), names$(2);
' a cell past the end, on a pass after the loop's watch
FOR i = 0 TO 5
  cells(i) = 9
  PRINT "stored ", i;
NEXT
PRINT "not reached";
