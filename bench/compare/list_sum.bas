' a list of 1,000,000 numbers filled with PUSH, then summed with FOR ... IN;
' the numbers stay below 10 so the sum stays an exact integer (below 2^24)
size = 1000000
l = LIST()
FOR i = 1 TO size
  PUSH(l, i MOD 10)
NEXT
s = 0
FOR x IN l
  s = s + x
NEXT
PRINT s;
