' The subscript passes the array's end on the third pass of an expression
' the first pass worked out.
DIM n(2)
FOR k = 0 TO 2
  PRINT n(k) + k;
NEXT
