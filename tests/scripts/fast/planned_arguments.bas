' an argument a numeric plan makes is evaluated straight into its
' parameter; every other value, and every plan that does not end in a
' number, reaches the parameter as the general evaluation makes it
DEF kind(a)
  PRINT TYPE(a), " ", a, " | ",
  RETURN 0
ENDDEF
DEF duo(a, b)
  RETURN a * 10 + b
ENDDEF
DEF rest(a, ...)
  t = a
  WHILE LEN(...) > 0
    t = t * 10 + ...
  WEND
  RETURN t
ENDDEF
CLASS counter
  VAR total = 0
  DEF bump(k)
    total = total + k
    RETURN total
  ENDDEF
ENDCLASS
DIM grid(3)
grid(1) = 4
d = DICT(1, 6)
c = NEW counter
half = LAMBDA (x) (RETURN x / 2)
n = 3
big = 100000
w = "ab"
kind(n - 1) : kind(n * 0.5) : kind(big * big) : kind(n / 2)
PRINT;
kind(w + w) : kind(nothing + 1) : kind(-n + 1)
PRINT;
kind(grid(1) + 1) : kind(d(1) * 2) : kind(duo(1, 2) + 1) : kind((n + 1) * 2)
PRINT;
PRINT duo(n - 1, n + 1), " ", duo(n, n * 2), " ", duo(n * 2, n), " ", -duo(n + 1, 2), " ", -duo(2, n + 1);
PRINT rest(n + 1), " ", rest(n + 1, n * 2), " ", rest(1, n - 1, n + 1), " ", c.bump(n + 1), " ", half(n + 1);
PRINT duo(
  n + 1, 2), " ", duo(n - 1,
  n + 1),
kind(
  n * 3)
PRINT;
FOR i = 1 TO 3
  kind(i + n)
  PRINT duo(i - 1, i * 2), " ", c.bump(i * 10);
  IF i = 2 THEN n = 2.5
NEXT
n = 3
kind(n MOD 0)
PRINT "after";
PRINT duo(n / 0, 1), " after";
PRINT "end";
kind(n + w)
PRINT "not reached";
