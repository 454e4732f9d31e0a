' CALL needs a routine after it
DEF f(a)
  RETURN a
ENDDEF
CALL 5
