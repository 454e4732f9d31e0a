' pair and tuple are reserved names
PRINT "before";
p = pair(1, 2)
