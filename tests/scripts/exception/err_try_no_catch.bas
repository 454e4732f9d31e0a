' without a catch routine the failure is raised again in the caller, keeping
' its abort code
DEF oops()
  raise("oops")
ENDDEF
PRINT "start";
TRY(CALL(oops))
PRINT "not reached";
