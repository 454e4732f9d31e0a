' Iterators whose list or dictionary was released before a variable stored
' them are kept through collections, which pass over the freed collection,
' and still report themselves invalid after them.
it = ITERATOR(LIST(1, 2))
dt = ITERATOR(DICT(1, 2))
FOR i = 1 TO 40
  a = LIST(i)
  PUSH(a, a)
NEXT
PRINT TYPE(it);
PRINT TYPE(dt);
PRINT MOVE_NEXT(dt);
