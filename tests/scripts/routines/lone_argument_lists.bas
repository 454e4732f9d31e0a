' one-token arguments among nested calls, negations, extra arguments and
' line ends: each lands in its own parameter, and the list goes on after it
DEF duo(a, b)
  RETURN a * 10 + b
ENDDEF
DEF many(a, ...)
  t = a
  WHILE LEN(...) > 0
    t = t * 10 + ...
  WEND
  RETURN t
ENDDEF
DEF pass(...)
  RETURN many(...)
ENDDEF
n = 3
PRINT duo(1, 2), " ", duo(n, n), " ", duo(duo(1, 2), n), " ", duo(n, duo(n, 4));
PRINT -duo(1, 2), " ", -duo(n, 5), " ", NOT duo(0, 0), " ", 1 - duo(n, 1);
PRINT many(1), " ", many(1, 2, n), " ", many(n, n, 1), " ", pass(4, n, 2);
PRINT ABS(-duo(n, 1)), " ", duo(ABS(n), 2), " ", duo(LEN("ab"), n);
l = LIST(n, 2, 1)
PRINT l(0), " ", LEN(l), " ", duo(l(0), l(1));
PRINT duo(n,
  5), " ", duo(
  n, 6);
