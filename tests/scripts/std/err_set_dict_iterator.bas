' iterators are never stored in a dictionary
d = DICT()
m = SET(d, "k" + "x", ITERATOR(d))
PRINT "not reached";
