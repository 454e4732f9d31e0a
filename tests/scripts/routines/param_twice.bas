' a parameter named twice is one parameter, in every activation: the last argument wins
DEF f(a, a)
  RETURN a
ENDDEF
PRINT f(1, 2);
DEF g(b, b, n)
  IF n > 0 THEN RETURN g(b, b, n - 1)
  RETURN b
ENDDEF
PRINT g(1, 2, 3);
