' a HASH or COMPARE that changes the dictionary it is looked up in stops
' the lookup or the store with 61; the dictionary stays whole
table = DICT()
CLASS key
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
k = NEW(key)
k.v = 1
table("other") = 0
PRINT LEN(table), " ", table("other");
PRINT table(k);
