' Lists split makes are freed as soon as nothing holds them.
l = split("a,b,c", ",")
before = MEM
FOR i = 1 TO 100000
l = split("a,b,c", ",")
NEXT
after = MEM
PRINT after - before, " ", LEN(l);
