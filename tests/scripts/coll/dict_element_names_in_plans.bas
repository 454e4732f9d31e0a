' Arithmetic over d(k) beside other names reads what each name stands for
' at the time: a dictionary put in the name's place, a dictionary a routine
' makes again at each level of its recursion, a list beside an array
' whose name stays, and a list in a dictionary's place, which refuses the key.
d = DICT()
d(-1) = 100
i = 1
t = 0
FOR r = 1 TO 4
  t = t + d(-i)
  IF r = 2 THEN d = DICT()
  IF r = 2 THEN d(-1) = 5
NEXT
PRINT t;
DEF nested(n)
  own = DICT()
  own(-1) = n
  k = 1
  acc = 0
  acc = acc + own(-k) * 10
  IF n > 0 THEN acc = acc + nested(n - 1)
  acc = acc + own(-k)
  RETURN acc
ENDDEF
PRINT nested(3), " ", t + d(-i);
DIM a(3)
a(1) = 7
v = LIST(0)
u = 0
FOR r = 1 TO 3
  u = u + v(0) + a(i)
  IF r = 2 THEN v = LIST(40)
NEXT
PRINT u;
FOR r = 1 TO 3
  t = t + d(-i)
  IF r = 2 THEN d = LIST(9, 9, 9)
NEXT
PRINT t;
