' an array declared in a routine is declared again on every call
DEF f(n)
  DIM t(n)
  t(n - 1) = n * 10
  RETURN t(n - 1)
ENDDEF
PRINT f(2);
PRINT f(3);
