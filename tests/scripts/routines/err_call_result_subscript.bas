' a routine's result is not indexed: the bracket after the call is refused
DEF two()
  RETURN LIST(7, 8)
ENDDEF
PRINT "before";
x = two()(1)
PRINT "not reached";
