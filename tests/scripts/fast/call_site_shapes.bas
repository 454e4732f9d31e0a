' each call site learns the shape of its argument list on its first call;
' later calls from it bind the same whatever its arguments hold, whichever
' routine it reaches and however many parameters that routine takes
DEF duo(a, b)
  RETURN a * 10 + b
ENDDEF
DEF kind(a)
  RETURN TYPE(a)
ENDDEF
DEF third(a, b, c, d, e)
  RETURN c
ENDDEF
DEF fifth(a, b, c, d, e)
  RETURN e
ENDDEF
DEF none()
  RETURN 7
ENDDEF
DEF rest(a, ...)
  t = a
  WHILE LEN(...) > 0
    t = t * 10 + ...
  WEND
  RETURN t
ENDDEF
DEF down(k)
  IF k = 0 THEN RETURN 0
  j = k - 1
  RETURN down(j) + 1
ENDDEF
CLASS counter
  VAR total = 0
  DEF bump(k)
    total = total + k
    RETURN total
  ENDDEF
ENDCLASS
DIM grid(2)
c = NEW counter
words = LIST(1, "ab", 2.5, grid, NIL, LIST(3), 4)
FOR i = 0 TO LEN(words) - 1
  w = words(i)
  PRINT kind(w), " ", kind(3), " ", kind(2.5), " ", kind("s");
  PRINT kind(fifth(1, 2, 3, 4, w)), " ", kind(third(1, 2, w, 4, 5)), " ", kind(fifth(w, 2, 3, 4, 5));
NEXT
n = 2
FOR i = 1 TO 3
  PRINT duo(i, n), " ", duo(n, 5), " ", duo(i - 1, n), " ", duo(-i, n), " ", none(), " ", down(i);
  PRINT rest(i), " ", rest(i, n), " ", rest(1, 2, i), " ", c.bump(i), " ", c.bump(n * 2);
NEXT
one = LAMBDA (a) (RETURN a + 100)
two = LAMBDA (a, b) (RETURN a * b)
three = LAMBDA (a, b, c) (RETURN TYPE(c))
many = LAMBDA (...) (RETURN LEN(...))
fs = LIST(two, three, many, two)
FOR i = 0 TO LEN(fs) - 1
  f = fs(i)
  PRINT f(i, 3), " ", f(2, i), " ", f(i + 1, 2);
NEXT
FOR i = 1 TO 3
  PRINT one(i), " ", two(i, i), " ", one(i * 2);
  IF i = 2 THEN n = "x"
  PRINT kind(n), " ", duo(1, 2);
NEXT
PRINT kind(
  n), " ", duo(
  3, 1);
fs = LIST(two, one)
FOR i = 0 TO 1
  f = fs(i)
  PRINT f(i, 4);
NEXT
