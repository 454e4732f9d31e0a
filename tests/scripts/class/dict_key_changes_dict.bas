' a HASH that changes the dictionary its key is looked up in stops the
' lookup or the put_in with 61; the dictionary stays whole
table = DICT()
CLASS hashed
  VAR v = 0
  DEF HASH()
    REMOVE(table, "other")
    table("other") = v
    RETURN v
  ENDDEF
  DEF COMPARE(o)
    RETURN v - o.v
  ENDDEF
ENDCLASS
k = NEW(hashed)
k.v = 1
table("other") = 0
DEF look_up()
  RETURN table(k)
ENDDEF
DEF put_in()
  table(k) = "first"
ENDDEF
DEF caught(m)
  PRINT "caught: ", m;
ENDDEF
TRY(CALL(look_up), CALL(caught))
TRY(CALL(put_in), CALL(caught))
PRINT LEN(table), " ", table("other");
