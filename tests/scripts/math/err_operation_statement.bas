' called as a statement, a refused operation ends the run with no error
' recorded, which the host does not report
PRINT "before";
DOT(VEC2(0, 0), VEC3(3, 4, 0))
PRINT "not reached";
