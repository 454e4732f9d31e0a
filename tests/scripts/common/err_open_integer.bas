' a plain number is no library object
PRINT "before";
OPEN(1)
PRINT "not reached";
