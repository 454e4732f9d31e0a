' Rays over 8 × 8 tiles where the tile routine blocks column 3 (pixels 24
' to 31): a hit is a VEC2 one pixel before the border on each axis the ray
' moves along positively; the ray is as long as the direction (at most 512
' pixels), visits at most twice its length in tiles and never tests the
' start tile. Each case prints the result and the tiles the routine was
' asked for.
IMPORT "show.inc"
asked = ""
DEF column3(x, y)
  asked = asked + " " + STR(x) + "," + STR(y)
  RETURN x = 3
ENDDEF
DEF result(v)
  IF v = NIL THEN RETURN "NIL"
  UNPACK(v, x, y)
  RETURN "(" + STR(x) + ", " + STR(y) + ")"
ENDDEF
DEF case(name, v)
  PRINT name, ": ", result(v), " asked", asked;
  asked = ""
ENDDEF
r = raycaster()
case("right, 100", CAST(r, 4, 4, 100, 0, CALL(column3)))
case("right, 10", CAST(r, 4, 4, 10, 0, CALL(column3)))
case("down, 100", CAST(r, 4, 4, 0, 100, CALL(column3)))
case("no direction", CAST(r, 4, 4, 0, 0, CALL(column3)))
case("from the blocking column", CAST(r, 28, 4, 1000, 0, CALL(column3)))
case("left into the column", CAST(r, 60, 4, -100, 0, CALL(column3)))
case("diagonal", CAST(r, 4, 4, 100, 100, CALL(column3)))
case("diagonal up", CAST(r, 4, 60, 100, -100, CALL(column3)))
case("a lambda", CAST(r, 4, 4, 100, 0, LAMBDA (x, y) (RETURN x = 2)))
' without a routine, or with NIL, nothing blocks and there is no hit
case("no routine", CAST(r, 4, 4, 100, 0))
case("NIL routine", CAST(r, 4, 4, 100, 0, NIL))
' what a routine's answer means: true blocks, NIL, 0 and +0.0 do not
DEF answer(a)
  RETURN result(CAST(r, 4, 4, 20, 0, LAMBDA (x, y) (RETURN a)))
ENDDEF
PRINT "answers 1: ", answer(1), ", 0: ", answer(0), ", 0.0: ", answer(0.0), ", -0.0: ", answer(-0.0), ", 0.5: ", answer(0.5), ", text: ", answer(""), ", NIL: ", answer(NIL), ", list: ", answer(LIST());
' tiles of 8 × 16: the hit is taken at the distance of the hit tile's
' centre, without the pull-back
set_tile_size(r, 8, 16)
case("tiles 8 x 16", CAST(r, 4, 4, 100, 0, CALL(column3)))
set_tile_size(r, 16)
case("tiles 16 x 16", CAST(r, 4, 4, 100, 0, LAMBDA (x, y) (RETURN x = 1)))
set_tile_size(r)
case("tiles 0 x 0", CAST(r, 4, 4, 100, 0, CALL(column3)))
' the offset moves the grid; hits are in the grid's own coordinates
r = raycaster()
set_offset(r, 100, 0)
case("offset 100, 0", CAST(r, 104, 4, 100, 0, CALL(column3)))
set_offset(r, -8)
case("offset -8, -8", CAST(r, -4, -4, 100, 0, CALL(column3)))
' the constructor: mask, tile width and height, offset x and y; a size or
' offset is taken only when both its numbers are above 0
case("raycaster(-1, 16, 16)", CAST(raycaster(-1, 16, 16), 4, 4, 100, 0, LAMBDA (x, y) (RETURN x = 1)))
case("raycaster(3, 16)", CAST(raycaster(3, 16), 4, 4, 100, 0, CALL(column3)))
case("raycaster(3, 8, 8, 100, 1)", CAST(raycaster(3, 8, 8, 100, 1), 104, 5, 100, 0, CALL(column3)))
case("raycaster(3, 8, 8, 100, 0)", CAST(raycaster(3, 8, 8, 100, 0), 104, 5, 100, 0, CALL(column3)))
PRINT TYPE(r), " ", TYPE(r) = "RAYCASTER";
