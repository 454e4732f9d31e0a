' a subscript read straight from its variable fails where the evaluated one does
DIM cells(3)
FOR j = 0 TO 5
  cells(j) = j * 2
  PRINT cells(j);
NEXT
