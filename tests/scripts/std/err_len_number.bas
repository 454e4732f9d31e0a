PRINT LEN("12");
PRINT LEN(12);
PRINT "not reached";
