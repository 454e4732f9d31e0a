' a subscript read straight from its variable fails where the evaluated one does
DIM cells(3)
j = 0
WHILE j < 5
  PRINT cells(j);
  j = j + 1
WEND
