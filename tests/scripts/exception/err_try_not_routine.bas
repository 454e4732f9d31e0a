PRINT "start";
TRY(1)
