' FIND's last argument must be a routine or NIL
p = pather(0, 0, 9, 9)
path = FIND(p, 0, 0, 3, 3, 5)
PRINT "not reached";
