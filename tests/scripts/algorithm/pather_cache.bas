' The pather keeps the paths it found and the neighbour costs it asked for
' until CLEAR: a later SET does not change a search over cells already
' expanded; CLEAR forgets them, and drops the grid as well
IMPORT "show.inc"
p = pather(0, 0, 9, 9)
show("first", FIND(p, 0, 0, 9, 0))
SET(p, 5, 0, -1)
show("after SET, stale", FIND(p, 0, 0, 9, 0))
show("a part of the kept path", FIND(p, 3, 0, 9, 0))
CLEAR(p)
SET(p, 5, 0, -1)
show("after CLEAR and SET", FIND(p, 0, 0, 9, 0))
' a different routine takes effect only after CLEAR as well
p = pather(0, 0, 4, 1)
show("no routine", FIND(p, 0, 0, 4, 0))
show("a blocking routine, stale", FIND(p, 0, 0, 4, 0, LAMBDA (x, y) (RETURN -1)))
CLEAR(p)
show("a blocking routine after CLEAR", FIND(p, 0, 0, 4, 0, LAMBDA (x, y) (RETURN -1)))
