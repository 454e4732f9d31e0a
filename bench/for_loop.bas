' a million passes of a counted loop with integer and real arithmetic
total = 0
x = 0.5
FOR i = 1 TO 1000000
  total = total + i MOD 7
  x = x * 1.000001 + 1
NEXT
PRINT total; x;
