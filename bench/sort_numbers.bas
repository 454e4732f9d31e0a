' SORT of 100,000 numbers, integers and reals mixed
l = LIST()
x = 12345
FOR i = 1 TO 100000
  x = (x * 1103 + 12345) MOD 65536
  IF i MOD 2 = 0 THEN PUSH(l, x) ELSE PUSH(l, x / 4)
NEXT
SORT(l)
PRINT l(0), " ", l(99999);
