' A lambda captures a copy of an iterator whose list was gone before the
' variable stored it: the copy holds nothing, and moving it fails instead
' of reading the freed list.
DEF make()
  it = ITERATOR(LIST(1, 2))
  RETURN LAMBDA () (
    PRINT TYPE(it);
    RETURN MOVE_NEXT(it)
  )
ENDDEF
f = make()
PRINT f();
