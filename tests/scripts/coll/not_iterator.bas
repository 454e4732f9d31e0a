' NOT of an iterator is 0 and lets go of the iterator it made; one a
' variable holds stays usable
l = LIST("a", "b")
d = DICT("k", 1)
PRINT NOT ITERATOR(l);
PRINT NOT (ITERATOR(LIST(1)));
PRINT NOT ITERATOR(d);
it = ITERATOR(l)
PRINT NOT it;
PRINT MOVE_NEXT(it);
PRINT GET(it);
gone = ITERATOR(LIST(2))
PRINT NOT gone;
PRINT TYPE(gone);
m = MEM
FOR i = 1 TO 50
  x = NOT ITERATOR(l)
NEXT
after = MEM
PRINT after = m;
