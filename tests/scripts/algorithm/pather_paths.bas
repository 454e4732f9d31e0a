' Paths on a 10 × 10 grid: eight-way steps, each costing its entry into a
' cell (1 unless SET says otherwise, a cost of -1 blocking), diagonal steps
' 1.414 times as much
IMPORT "show.inc"
walls = DICT()
DEF wall(x, y)
  RETURN EXISTS(walls, x + y * 100)
ENDDEF
DEF build(p, cells)
  CLEAR(walls)
  FOR c IN cells
    UNPACK(c, x, y)
    SET(p, x, y, -1)
    walls(x + y * 100) = TRUE
  NEXT
ENDDEF
p = pather(0, 0, 9, 9)
show("open diagonal", FIND(p, 0, 0, 9, 9))
show("open straight", FIND(p, 0, 0, 9, 0))
show("start is end", FIND(p, 3, 3, 3, 3))
show("end outside the rectangle", FIND(p, 0, 0, 20, 20))
' a whole column blocks, diagonal steps included
p = pather(0, 0, 9, 9)
column = LIST()
FOR y = 0 TO 9
  PUSH(column, VEC2(5, y))
NEXT
build(p, column)
show("blocked column", FIND(p, 0, 0, 9, 0))
' a wall with one gap: the path goes through the gap
p = pather(0, 0, 9, 9)
build(p, LIST(VEC2(4, 0), VEC2(4, 1), VEC2(4, 2), VEC2(4, 3), VEC2(4, 4), VEC2(4, 5), VEC2(4, 6), VEC2(4, 7), VEC2(4, 8)))
path = FIND(p, 0, 0, 9, 0)
show("around a wall", path)
draw(path, 10, 10, CALL(wall))
' blocked cells beside a diagonal step do not stop it
p = pather(0, 0, 9, 9)
build(p, LIST(VEC2(1, 0), VEC2(0, 1)))
show("between two blocked cells", FIND(p, 0, 0, 2, 2))
' a blocked start cell may be left, a blocked end cell never entered
p = pather(0, 0, 9, 9)
build(p, LIST(VEC2(0, 0), VEC2(3, 3)))
show("from a blocked cell", FIND(p, 0, 0, 2, 0))
show("to a blocked cell", FIND(p, 0, 0, 3, 3))
' a negative diagonal cost forbids diagonal steps, 0 makes them free
p = pather(0, 0, 9, 9)
set_diagonal_cost(p, -1)
show("straight steps only", FIND(p, 0, 0, 3, 3))
p = pather(0, 0, 9, 9)
set_diagonal_cost(p, 0)
show("free diagonals", FIND(p, 0, 0, 4, 0))
' a diagonal cost just below 0 counts as 0 (left negative, rounds of
' diagonal steps would grow ever cheaper and the search would not end); one
' that is not a number blocks diagonal steps
p = pather(0, 0, 9, 9)
set_diagonal_cost(p, -0.000005)
show("diagonals just below 0", FIND(p, 0, 0, 4, 0))
UNPACK(NORMALIZE(VEC2(0, 0)), nan)
p = pather(0, 0, 9, 9)
set_diagonal_cost(p, nan)
show("diagonals not a number", FIND(p, 0, 0, 2, 2))
' diagonal steps dearer than two straight ones are avoided
p = pather(0, 0, 9, 9)
set_diagonal_cost(p, 3)
show("dear diagonals", FIND(p, 0, 0, 2, 2))
set_diagonal_cost(p)
' corners in either order, and a rectangle away from the origin
p = pather(10, 5, 0, 0)
show("corners reordered", FIND(p, 10, 5, 6, 5))
p = pather(-20, -20, -15, -18)
show("negative rectangle", FIND(p, -20, -20, -15, -18))
show("left of it", FIND(p, -20, -20, -21, -20))
