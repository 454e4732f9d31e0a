' an iterator cannot be passed to a routine
DEF f(a)
  RETURN a
ENDDEF
PRINT f(ITERATOR(LIST(1)));
