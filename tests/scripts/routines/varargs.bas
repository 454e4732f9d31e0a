' "..." in a body yields the next extra argument, then UNKNOWN
DEF total$(first, ...)
  t = first
  n = LEN(...)
  WHILE LEN(...) > 0
    t = t + ...
  WEND
  RETURN STR(n) + ":" + STR(t)
ENDDEF
PRINT total$(1);
PRINT total$(1, 2, 3, 4);
DEF show(...)
  PRINT ..., " ", ..., " ", ...;
ENDDEF
show(1, "two")
' "..." as an argument hands on what is left of the caller's extras
DEF pass$(a, ...)
  RETURN total$(a, ...)
ENDDEF
PRINT pass$(10, 20, 30);
DEF pair$(x, y)
  RETURN STR(x) + "/" + STR(y)
ENDDEF
DEF spread$(...)
  RETURN pair$(...)
ENDDEF
PRINT spread$(5, 6);
' with no extras of its own the caller hands on an empty list
DEF count(...)
  RETURN LEN(...)
ENDDEF
DEF plain(a)
  RETURN count(a, ...)
ENDDEF
PRINT plain(1), " ", count(...), " ", count();
