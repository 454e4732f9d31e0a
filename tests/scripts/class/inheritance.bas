' several levels of bases; the nearest definition wins; a base's method
' that calls another method by name reaches the instance's own version
CLASS shape
  VAR name$ = "shape"
  VAR sides = 0
  DEF describe()
    RETURN name$ + " with " + STR(sides) + " sides, area " + STR(area())
  ENDDEF
  DEF area()
    RETURN 0
  ENDDEF
ENDCLASS
CLASS oblong(shape)
  VAR name$ = "rect"
  VAR sides = 4
  VAR w = 1
  VAR h = 1
  DEF area()
    RETURN w * h
  ENDDEF
ENDCLASS
CLASS square(oblong)
  VAR name$ = "square"
  DEF set_side(n)
    w = n
    h = n
  ENDDEF
ENDCLASS
s = NEW(shape)
r = NEW(oblong)
r.w = 2
r.h = 5
q = NEW(square)
q.set_side(3)
PRINT s.describe();
PRINT r.describe();
PRINT q.describe();
CALL q.set_side(4)
PRINT q.area(), " ", r.area();
' IS with classes: an instance is its class and every ancestor
PRINT q IS square, q IS oblong, q IS shape, r IS square, square IS shape, shape IS square;
' REFLECT lists members, the nearest first, with methods as ROUTINE
info = REFLECT(q)
PRINT LEN(info), " ", info("NAME$"), " ", info("W"), " ", info("AREA"), " ", info("SET_SIDE");
sh = REFLECT("shape")
PRINT sh("SIDES"), " ", LEN(sh);
