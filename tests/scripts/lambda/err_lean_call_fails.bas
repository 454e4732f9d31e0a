' a lambda's body that fails under a remembered call assignment: the error
' stands in the body, where the general call puts it
cut = LAMBDA (x) (
  RETURN (x + 7) MOD 1000003
)
s = 0
FOR pass = 1 TO 5
  s = cut(s)
  PRINT s;
  IF pass = 3 THEN s = "t"
NEXT
