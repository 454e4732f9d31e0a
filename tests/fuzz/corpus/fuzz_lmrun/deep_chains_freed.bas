' Freeing a structure whose records hold one another as deep as the
' program likes takes no native stack frame per level: a chain of 100,000
' dictionaries is dropped when the program ends, and a 20,000-deep nested
' list is dropped inside a coroutine, whose fiber has a stack of 1 MiB.
DEF drop_deep(depth)
  a = LIST()
  FOR i = 1 TO depth
    b = LIST()
    PUSH(b, a)
    a = b
  NEXT
  a = 0
  RETURN depth
ENDDEF
co = COROUTINE(CALL(drop_deep), 20000)
PRINT MOVE_NEXT(co);
PRINT GET(co);
head = DICT()
FOR i = 1 TO 100000
  head = DICT("next", head)
NEXT
PRINT "built";
