' A plan over integers whose product leaves the integers: the general run
' goes on from there over the values made, and a zero divisor on the last
' pass stops the program where the full evaluation would.
k = 3000
FOR d = 2 TO 0 STEP -1
  PRINT (k * k * k) / d + 1, " ", (k * k - 1) MOD (d + 1) + 1;
  PRINT (k * k * k + 1) MOD d + 1;
NEXT
