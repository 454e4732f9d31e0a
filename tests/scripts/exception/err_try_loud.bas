' with silent 0 the host reports the failure although the catch routine runs
DEF oops()
  raise("loud")
ENDDEF
DEF catch(m)
  PRINT "caught: ", m;
ENDDEF
DEF fin()
  PRINT "finally";
ENDDEF
TRY(CALL(oops), CALL(catch), CALL(fin), 0)
PRINT "goes on";
