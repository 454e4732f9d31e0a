' a loop of one element store that runs past its array fails at the store
DIM cells(4)
FOR j = 0 TO 9 STEP 2
  cells(j) = 1
NEXT
