' ITERATOR and MOVE_NEXT: an iterator becomes usable once a variable stores
' it; it then holds its collection, and any change to the collection makes
' it invalid. FOR ... IN locks the same way; searching is not a change.
l = LIST("a", "b")
it = ITERATOR(l)
PRINT TYPE(it), " ", MOVE_NEXT(it), " ", MOVE_NEXT(it), " ", MOVE_NEXT(it), " ", MOVE_NEXT(it);
d = DICT("x", 1, "y", 2)
it = ITERATOR(d)
PRINT TYPE(it), " ", MOVE_NEXT(it), " ", MOVE_NEXT(it), " ", MOVE_NEXT(it);
l = LIST()
it = ITERATOR(l)
PRINT MOVE_NEXT(it);
d = DICT()
it = ITERATOR(d)
PRINT MOVE_NEXT(it);
' a range is walked without being filled, ascending and descending
r = LIST(1 TO 3)
it = ITERATOR(r)
n = 0
WHILE MOVE_NEXT(it)
  n = n + 1
WEND
PRINT "range moves ", n;
r = LIST(-1 TO -5)
it = ITERATOR(r)
n = 0
WHILE MOVE_NEXT(it)
  n = n + 1
WEND
PRINT "range moves ", n;
' copying an iterator variable gives a fresh iterator at the start
l = LIST(1, 2, 3)
it = ITERATOR(l)
x = MOVE_NEXT(it)
x = MOVE_NEXT(it)
it2 = it
n = 0
WHILE MOVE_NEXT(it2)
  n = n + 1
WEND
PRINT "copy moves ", n, ", original ", MOVE_NEXT(it), " ", MOVE_NEXT(it);
' the stored iterator keeps its list alive after the variable lets go
l = LIST(7, 8)
it = ITERATOR(l)
l = NIL
PRINT MOVE_NEXT(it), " ", MOVE_NEXT(it), " ", MOVE_NEXT(it);
' an iterator that nobody stores is released by the function that takes it
l = LIST(1)
PRINT TYPE(ITERATOR(l)), " ", TYPE(ITERATOR(DICT()));
' once every locking iterator is gone, the list is valid for new ones
l = LIST(1, 2)
it = ITERATOR(l)
PUSH(l, 3)
it = NIL
it = ITERATOR(l)
n = 0
WHILE MOVE_NEXT(it)
  n = n + 1
WEND
PRINT "after the change ", n;
' nested loops over one list, and searches inside them
l = LIST(3, 1, 2)
FOR a IN l
  FOR b IN l
    IF EXISTS(l, a * b) AND INDEX_OF(l, b) >= 0 THEN PRINT a, "*", b, " ",
  NEXT
  x = BACK(l)
NEXT
PRINT ;
' FOR ... IN over ranges and dictionaries
FOR i IN LIST(3 TO 1)
  PRINT i,
NEXT
FOR k IN DICT("one", 1, "two", 2, "three", 3, "four", 4)
  PRINT " ", k,
NEXT
PRINT ;
' the loop variable gets its own value back after the loop
e = "kept"
FOR e IN LIST(1, 2)
NEXT
PRINT e;
PRINT MOVE_NEXT(it);
