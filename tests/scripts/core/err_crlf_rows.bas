PRINT "one";

PRINT "two";
5
PRINT "never";
