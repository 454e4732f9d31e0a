' Text that is not JSON raises "Invalid data" and leaves the value as it was.
j = JSON()
PARSE(j, "[1]")
DEF bad()
  PARSE(j, "[1] 2")
ENDDEF
DEF after(e)
  PRINT "caught";
ENDDEF
TRY(CALL(bad), CALL(after))
PRINT SERIALIZE(j);
PARSE(j, "")
