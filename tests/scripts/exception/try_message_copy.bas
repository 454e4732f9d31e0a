' the catch routine gets its own copy of the message: a failure inside the
' catch routine itself replaces the interpreter's message, not the copy
DEF first()
  raise("first message")
ENDDEF
DEF second()
  raise("second message that is longer than the first")
ENDDEF
DEF quiet(m)
ENDDEF
DEF catch(m)
  TRY(CALL(second), CALL(quiet))
  PRINT "still: ", m;
ENDDEF
TRY(CALL(first), CALL(catch))
