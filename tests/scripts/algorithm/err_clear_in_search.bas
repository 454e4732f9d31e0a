' A cost routine may not CLEAR the pather whose search calls it
p = pather(0, 0, 9, 9)
path = FIND(p, 0, 0, 2, 0, LAMBDA (x, y) (RETURN CLEAR(p)))
PRINT "after: ", LEN(path);
