CLASS point
  VAR x = 0
  VAR y = 0
  DEF TO_STRING()
    RETURN "(" + STR(x) + ", " + STR(y) + ")"
  ENDDEF
  DEF HASH()
    RETURN x * 31 + y
  ENDDEF
  DEF COMPARE(other)
    IF x <> other.x THEN RETURN x - other.x
    RETURN y - other.y
  ENDDEF
  DEF _LEN()
    RETURN x + y
  ENDDEF
ENDCLASS
DEF pt(a, b)
  p = NEW(point)
  p.x = a
  p.y = b
  RETURN p
ENDDEF
p = pt(1, 2)
PRINT p;
PRINT "str: " + STR(p);
PRINT LEN(p);
d = DICT()
d(pt(1, 2)) = "first"
d(pt(3, 4)) = "second"
PRINT d(pt(1, 2)); d(pt(3, 4)); LEN(d);
d(pt(1, 2)) = "again"
PRINT LEN(d); d(p);
l = LIST(pt(3, 1), pt(1, 5), pt(2, 2), pt(1, 1))
SORT(l)
FOR q IN l
  PRINT q;
NEXT
PRINT EXISTS(l, pt(2, 2)); INDEX_OF(l, pt(1, 5));
