' a lambda that captured nothing calling itself by a remembered call
' assignment in its own body is refused there
down = LAMBDA (x) (
  IF x > 0 THEN x = down(x - 1)
  RETURN x
)
r = 0
FOR pass = 1 TO 3
  r = down(pass - 1)
  PRINT r;
NEXT
