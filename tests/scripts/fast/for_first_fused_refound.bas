' A loop whose body starts with an assignment remembered as a whole: the
' names change under it on some passes (a variable made for the first time,
' the target holding a text, an operand a real), and each pass must give
' what the general assignment gives, before and after it is remembered again.
s = 0
FOR i = 1 TO 14
  s = (s + i * 3) MOD 11
  IF i = 6 THEN made_late = i
  IF i = 8 THEN s = "text"
  IF i = 8 THEN PRINT s; : s = 4
  IF i = 10 THEN i = i + 0.5
  PRINT i, " ", s;
NEXT
' the same statement in an inner loop, run afresh by each outer pass
FOR r = 1 TO 3
  t = r
  FOR k = 1 TO 4
    t = t * 2 + k
  NEXT
  IF r = 2 THEN another = r
  PRINT r, " ", t;
NEXT
' an inner loop's first statement past the exact integers
big = 16777200
FOR k = 1 TO 5
  big = big + k * 3
NEXT
PRINT big;
