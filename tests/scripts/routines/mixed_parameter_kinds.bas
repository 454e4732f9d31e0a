' Parameters that hold numbers beside ones that hold a text, a list or an
' instance, in either order, are bound and let go of alike: in a plain
' call, in recursion and in a lambda called over and over
DEF sized(n, v)
  RETURN STR(n) + ":" + STR(LEN(v))
ENDDEF
DEF countdown(n, v, m)
  IF n = 0 THEN RETURN v + STR(m)
  RETURN countdown(n - 1, v + "x", m + n)
ENDDEF
DEF member(k, o)
  IF k = 0 THEN RETURN o.x
  RETURN member(k - 1, o) + k
ENDDEF
CLASS pt
  VAR x = 10
ENDCLASS
tag = LAMBDA (a, t) (RETURN t + STR(a))
l = LIST(1, 2, 3)
PRINT sized(1, "abc"), " ", sized(2, l), " ", sized(3.5, "z" + "y"), " ", sized(4, "");
PRINT countdown(3, "s", 0), " ", countdown(0, "t", 1);
PRINT member(3, NEW pt), " ", member(0, NEW pt);
FOR i = 1 TO 3
  s = tag(i, "n" + STR(i))
NEXT
PRINT s, " ", tag(4, "k"), " ", tag(5, s);
PRINT LEN(l), " ", sized(6, l), " ", LEN(l);
