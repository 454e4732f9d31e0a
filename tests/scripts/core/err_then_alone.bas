PRINT "start";
IF 1 THEN PRINT "one-line";
THEN
PRINT "never";
