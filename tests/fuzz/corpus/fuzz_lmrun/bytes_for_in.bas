' A ranged FOR over a BYTES value ends at once without running its body:
' the value gives no iterator, so no step finds a next element
b = bytes()
push_u8(b, 1)
push_u8(b, 2)
x = "kept"
n = 0
FOR x IN b
  n = n + 1
NEXT
PRINT n, " ", x;
FOR x IN bytes()
  PRINT "never";
NEXT
PRINT LEN(b);
