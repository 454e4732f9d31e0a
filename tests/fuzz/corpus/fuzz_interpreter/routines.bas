DEF f(a, b)
  IF a > 0 THEN RETURN f(a - 1, b + a)
  RETURN b
ENDDEF
PRINT f(10, 0);
DEF g(...)
  RETURN LEN(...)
ENDDEF
PRINT g(1, 2, 3);
