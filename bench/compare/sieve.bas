' sieve of Eratosthenes to 2,000,000 over a DIM array; prints the prime count
size = 2000000
cells = size + 1
DIM composite(cells)
count = 0
FOR i = 2 TO size
  IF composite(i) = 0 THEN
    count = count + 1
    IF i * i <= size THEN
      FOR j = i * i TO size STEP i
        composite(j) = 1
      NEXT
    ENDIF
  ENDIF
NEXT
PRINT count;
