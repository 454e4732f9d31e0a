' trace prints the active calls, innermost first, without a line break
DEF inner()
  trace()
  PRINT "";
ENDDEF
DEF outer()
  inner()
ENDDEF
outer()
inner()
trace()
PRINT "top level prints nothing";
