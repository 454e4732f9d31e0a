' TRY gives the try routine's result, runs the catch routine with the
' failure's message and the finally routine after either
DEF five()
  RETURN 5
ENDDEF
DEF oops()
  PRINT "trying";
  raise("oops")
  PRINT "not reached";
ENDDEF
DEF divide()
  RETURN 1 / 0
ENDDEF
DEF bare()
  raise()
ENDDEF
DEF empty_text()
  raise("")
ENDDEF
DEF nothing()
ENDDEF
DEF catch(m)
  PRINT "caught: ", m;
ENDDEF
DEF fin()
  PRINT "finally";
ENDDEF
r = TRY(CALL(five), CALL(catch), CALL(fin))
PRINT "result: ", r;
r = TRY(CALL(oops), CALL(catch), CALL(fin))
PRINT "result: ", r;
r = TRY(CALL(divide), CALL(catch))
PRINT "result: ", r;
r = TRY(CALL(bare), CALL(catch))
PRINT "result: ", r;
r = TRY(CALL(empty_text), CALL(catch))
PRINT "result: ", r;
r = TRY(CALL(nothing))
PRINT "result: ", r;
r = TRY(CALL(five))
PRINT "result: ", r;
