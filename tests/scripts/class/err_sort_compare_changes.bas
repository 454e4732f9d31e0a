' a COMPARE that changes the list being sorted stops SORT with 61
items = LIST()
CLASS item
  VAR v = 0
  DEF HASH()
    RETURN v
  ENDDEF
  DEF COMPARE(o)
    PUSH(items, 0)
    RETURN v - o.v
  ENDDEF
ENDCLASS
FOR i = 1 TO 3
  it = NEW(item)
  it.v = 4 - i
  PUSH(items, it)
NEXT
it = NIL
SORT(items)
PRINT "not reached";
