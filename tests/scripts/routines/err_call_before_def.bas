' a routine can only be called after its DEF has run
PRINT "start";
CALL later(1)
DEF later(a)
  PRINT a;
ENDDEF
