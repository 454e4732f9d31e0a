' A cost routine may not run FIND on the pather whose search calls it: the
' inner FIND is refused, and so is the outer one once its search is over
p = pather(0, 0, 9, 9)
DEF again(x, y)
  RETURN LEN(FIND(p, 0, 0, 1, 1))
ENDDEF
path = FIND(p, 0, 0, 2, 0, CALL(again))
PRINT "not reached";
