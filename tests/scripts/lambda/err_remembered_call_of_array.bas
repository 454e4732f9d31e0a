' a remembered statement whose name called comes to hold an array reads an
' element from then on, and fails where the element is out of bounds
add7 = LAMBDA (x) (RETURN (x + 7) MOD 1000003)
DIM a(2)
a(1) = 5
f = add7
v = 0
FOR pass = 1 TO 6
  v = f(v)
  PRINT v;
  IF pass = 3 THEN f = a
  IF pass = 3 THEN v = 1
NEXT
