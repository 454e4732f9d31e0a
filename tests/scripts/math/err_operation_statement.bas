' called as a statement, a refused operation records no error of its own:
' the interpreter reports the failed call, as inside an expression
PRINT "before";
DOT(VEC2(0, 0), VEC3(3, 4, 0))
PRINT "not reached";
