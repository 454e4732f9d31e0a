n = 0
INPUT n
PRINT "never";
