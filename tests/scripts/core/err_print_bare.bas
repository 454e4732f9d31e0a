PRINT "items", " then";
PRINT "no break",
PRINT
PRINT "never";
