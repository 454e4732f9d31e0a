' 1,000,000 calls of a lambda
advance = LAMBDA (x) (
  RETURN (x + 7) MOD 1000003
)
size = 1000000
s = 0
FOR i = 1 TO size
  s = advance(s)
NEXT
PRINT s;
