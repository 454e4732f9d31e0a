' an iterator whose element was removed stands on nothing
l = LIST("a", "b")
it = ITERATOR(l)
PRINT MOVE_NEXT(it), " ", GET(it);
x = REMOVE(l, 0)
PRINT GET(it);
PRINT "not reached";
