' a bad catch argument is refused before the try routine runs
DEF body()
  PRINT "not run";
ENDDEF
TRY(CALL(body), "catch")
