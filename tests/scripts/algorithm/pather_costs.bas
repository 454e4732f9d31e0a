' Cell costs: the grid SET fills (every cell 1 once it exists), or a cost
' routine called with a cell's x and y, which FIND asks at most once per
' neighbour of each cell it expands, and not again until CLEAR
IMPORT "show.inc"
p = pather(0, 0, 9, 9)
refused("GET before any SET", LAMBDA () (RETURN GET(p, 0, 0)))
q = SET(p, 1, 1, 3)
PRINT "SET gives the pather: ", q = p;
PRINT "GET(0, 0): ", GET(p, 0, 0), " ", TYPE(GET(p, 0, 0));
PRINT "GET(1, 1): ", GET(p, 1, 1);
SET(p, 2, 2, 0.25)
PRINT "GET(2, 2): ", GET(p, 2, 2), " ", TYPE(GET(p, 2, 2));
refused("GET outside", LAMBDA () (RETURN GET(p, 10, 0)))
refused("SET outside", LAMBDA () (RETURN SET(p, -1, 0, 2)))
q = CLEAR(p)
PRINT "CLEAR gives the pather: ", q = p;
refused("GET after CLEAR", LAMBDA () (RETURN GET(p, 1, 1)))
' expensive cells are gone round when a detour is cheaper
p = pather(0, 0, 9, 9)
FOR y = 0 TO 8
  SET(p, 5, y, 20)
NEXT
show("round dear cells", FIND(p, 0, 4, 9, 4))
p = pather(0, 0, 9, 9)
FOR y = 0 TO 9
  SET(p, 5, y, 20)
NEXT
show("through dear cells", FIND(p, 0, 4, 9, 4))
' costs from a routine: a dear_band of dear cells with a cheap gap
calls = 0
DEF dear_band(x, y)
  calls = calls + 1
  IF x = 3 AND y <> 7 THEN RETURN 50
  RETURN 1
ENDDEF
p = pather(0, 0, 9, 9)
path = FIND(p, 0, 0, 6, 0, CALL(dear_band))
show("routine costs", path)
PRINT "routine calls: ", calls;
first = calls
path = FIND(p, 0, 0, 6, 0, CALL(dear_band))
PRINT "calls for the same search again: ", calls - first;
' a small grid shows the count exactly: every cell expanded once asks its
' eight neighbours, those off the grid not at all
calls = 0
p = pather(0, 0, 1, 1)
show("2 x 2 corner to corner", FIND(p, 0, 0, 1, 1, CALL(dear_band)))
PRINT "routine calls: ", calls;
calls = 0
show("2 x 2 back", FIND(p, 1, 1, 0, 0, CALL(dear_band)))
PRINT "routine calls: ", calls;
' a text answer costs 1.0, NIL costs nothing, a lambda serves as a routine
p = pather(0, 0, 9, 9)
show("text costs", FIND(p, 0, 0, 4, 4, LAMBDA (x, y) (RETURN "dear")))
p = pather(0, 0, 9, 9)
SET(p, 1, 1, -1)
show("NIL costs beat the grid", FIND(p, 0, 0, 2, 2, LAMBDA (x, y) (RETURN NIL)))
' a negative answer blocks, one just below 0 counts as 0
p = pather(0, 0, 9, 9)
show("negative answers block", FIND(p, 0, 0, 2, 0, LAMBDA (x, y) (RETURN IIF(x = 1, -0.5, 1))))
p = pather(0, 0, 9, 9)
show("tiny negative answers pass", FIND(p, 0, 0, 2, 0, LAMBDA (x, y) (RETURN IIF(x = 1, -0.000001, 1))))
' without a routine (or with NIL) the grid counts
p = pather(0, 0, 9, 9)
SET(p, 1, 0, -1)
show("NIL routine", FIND(p, 0, 0, 2, 0, NIL))
