' a list element that is a list is not indexed by a second bracket
l = LIST(LIST(1, 2), LIST(3, 4))
x = l(1)(0)
PRINT "not reached";
