x = 1 : PRINT x;
x = 2 PRINT x
PRINT "never";
