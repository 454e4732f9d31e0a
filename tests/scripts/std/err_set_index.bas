l = LIST(1)
m = SET(l, 0, 5)
PRINT GET(l, 0);
m = SET(l, 0, 6, 1, 7)
PRINT "not reached";
