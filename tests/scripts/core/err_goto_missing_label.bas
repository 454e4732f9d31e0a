PRINT "start";
GOTO nowhere
PRINT "never";
