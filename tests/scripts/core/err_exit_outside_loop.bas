' EXIT outside a loop has nothing to leave
DEF early()
  EXIT
ENDDEF
early()
PRINT "not reached";
