' 20,000 integer keys inserted into a dictionary, then each looked up
d = DICT()
FOR i = 1 TO 20000
  d(i * 7) = i
NEXT
s = 0
FOR i = 1 TO 20000
  s = s + d(i * 7)
NEXT
PRINT LEN(d), " ", s;
