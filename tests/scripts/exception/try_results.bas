' results of every kind come back from the fork intact
DEF txt()
  RETURN "t" + "ext"
ENDDEF
DEF numbers()
  RETURN LIST(1, 2, 3)
ENDDEF
DEF table()
  d = DICT()
  SET(d, "k", "v" + "alue")
  RETURN d
ENDDEF
DEF real()
  RETURN 2.5
ENDDEF
t = TRY(CALL(txt))
l = TRY(CALL(numbers))
d = TRY(CALL(table))
PRINT t, " ", LEN(l), " ", GET(l, 2), " ", GET(d, "k"), " ", TRY(CALL(real));
' the fork shares the globals: what the try routine changed before it
' failed stays changed, and the caller runs on
n = 10
DEF failing()
  n = n + 1
  m = undefined_thing(1)
ENDDEF
DEF quiet(msg)
ENDDEF
TRY(CALL(failing), CALL(quiet))
PRINT "n: ", n;
