x = GET(5, 1)
PRINT "not reached";
