' Recursive activations reuse the records of finished ones: each still starts
' with only its parameters bound afresh (a name listed twice is one), lambdas
' keep the parameter of the activation that made them, strings and
' collections pass through deep and repeated recursion intact, and NOT and
' unary minus still take one operand.
DEF walk(n)
  IF n = 0 THEN RETURN 0
  IF n = 3 THEN
    DIM cells(2)
    cells(1) = n
  ENDIF
  FOR k = 1 TO 2
    t = k + n
  NEXT
  RETURN walk(n - 1) + t
ENDDEF
PRINT walk(6);
PRINT walk(6);
DEF twice(a, a)
  IF a <= 0 THEN RETURN 0
  RETURN twice(a - 1, a - 2) + a
ENDDEF
PRINT twice(5, 7);
PRINT twice(5, 7);
DEF maker(n)
  IF n = 0 THEN RETURN LIST()
  l = maker(n - 1)
  PUSH(l, LAMBDA () (RETURN n * 10))
  RETURN l
ENDDEF
fs = maker(4)
FOR f IN fs
  PRINT f();
NEXT
fs = maker(3)
FOR f IN fs
  PRINT f();
NEXT
DEF deep(n)
  IF n = 0 THEN RETURN 0
  RETURN deep(n - 1) + n
ENDDEF
PRINT deep(200);
PRINT deep(150);
DEF strs(s$, n)
  IF n = 0 THEN RETURN s$
  RETURN strs(s$ + STR(n), n - 1) + "|" + s$
ENDDEF
PRINT strs("a", 4);
PRINT strs("b", 2);
DEF fact(n)
  IF n <= 1 THEN RETURN 1
  v = n * fact(n - 1)
  RETURN v
ENDDEF
PRINT fact(10);
DEF colls(n)
  IF n = 0 THEN RETURN DICT()
  d = colls(n - 1)
  d(n) = LIST(n, n)
  RETURN d
ENDDEF
d = colls(5)
PRINT LEN(d), " ", LEN(d(3));
PRINT - -(1 + 2), " ", NOT NOT 0, " ", -(-3) * 2, " ", NOT 1 = 2;
