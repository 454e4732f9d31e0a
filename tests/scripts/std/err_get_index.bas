l = LIST(1, 2)
PRINT GET(l, 1);
PRINT GET(l, 2);
PRINT "not reached";
