' Moves of the default walker (an 8 × 8 box over 8 × 8 tiles) asked of a
' tile routine: SOLVE answers the motion the box may make from (x, y), or
' NIL when it may not move a tenth of a pixel
w = walker()
blocking = NIL
DEF result(v)
  IF v = NIL THEN RETURN "NIL"
  UNPACK(v, x, y)
  RETURN "(" + STR(x) + ", " + STR(y) + ")"
ENDDEF
DEF move(x, y, dx, dy)
  PRINT "  from (", x, ", ", y, ") by (", dx, ", ", dy, "): ", result(SOLVE(w, x, y, dx, dy, blocking));
ENDDEF
PRINT "nothing blocking";
blocking = LAMBDA (x, y) (RETURN FALSE)
move(0, 0, 2, 0)
move(0, 0, -1.5, 2.5)
move(0, 0, 0.5, 0)
move(0, 0, 0.05, 0)
move(0, 0, 0, 0)
PRINT "column 3 (pixels 24 to 31) blocking";
blocking = LAMBDA (x, y) (RETURN x = 3)
move(15, 0, 2, 0)
move(16, 0, 2, 0)
move(15.5, 0, 1, 0)
move(33, 0, -2, 0)
move(32, 0, -2, 0)
move(15, 0, 2, 3)
move(16, 0, 2, -3)
PRINT "row 3 blocking";
blocking = LAMBDA (x, y) (RETURN y = 3)
move(0, 15, 0, 2)
move(0, 16, 0, 2)
move(0, 33, 0, -2)
move(0, 15, 4, 2)
PRINT "only tile (3, 0) blocking: sliding round its corners";
blocking = LAMBDA (x, y) (RETURN x = 3 AND y = 0)
move(16, 4, 2, 0)
move(16, 5, 2, 0)
move(16, 1, 2, 0)
move(16, 7, 2, 0)
move(16, 4, 2, 2)
move(40, 4, -2, 0)
move(24, 9, 0, -2)
move(19, 8, 0, -2)
move(28, 8, 0, -2)
move(27, 8, 0, -2)
PRINT "only tile (3, 3) blocking: sliding off its corners downwards";
blocking = LAMBDA (x, y) (RETURN x = 3 AND y = 3)
move(19, 16, 0, 3)
move(29, 16, 0, 3)
move(20, 16, 0, 3)
PRINT "without a routine, or with NIL";
blocking = NIL
move(0, 0, 2, 0)
PRINT "  from (0, 0) by (2, 0): ", result(SOLVE(w, 0, 0, 2, 0));
' the sizes must be at least 1 but do not change the geometry
blocking = LAMBDA (x, y) (RETURN x = 3)
set_object_size(w, 0)
PRINT "object size 0";
move(0, 0, 2, 0)
set_object_size(w, 16, 16)
PRINT "object size 16 x 16";
move(15, 0, 2, 0)
set_tile_size(w, 8, 0)
PRINT "tile size 8 x 0";
move(15, 0, 2, 0)
' the offset moves the grid
w = walker()
set_offset(w, 8, 0)
PRINT "offset 8, 0";
move(23, 0, 2, 0)
' walker(mask, object w, object h, tile w, tile h, offset x, offset y): a
' size or an offset is taken only when both its numbers are above 0
w = walker(0, 0, 0, 8, 8, 0, 4)
PRINT "walker(0, 0, 0, 8, 8, 0, 4)";
move(15, 0, 2, 0)
w = walker(0, 16, 16, 8, 8, 8, 4)
PRINT "walker(0, 16, 16, 8, 8, 8, 4)";
move(23, 4, 2, 0)
PRINT TYPE(w), " ", CLEAR(w) = w;
