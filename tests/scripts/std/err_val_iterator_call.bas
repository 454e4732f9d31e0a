' a fresh iterator stands on no entry yet
d = DICT(1, 2)
PRINT VAL(ITERATOR(d));
PRINT "not reached";
