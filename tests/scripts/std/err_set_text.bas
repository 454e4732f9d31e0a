x = SET("x", 1, 2)
PRINT "not reached";
