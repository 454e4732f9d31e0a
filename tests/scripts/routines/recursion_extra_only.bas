' Recursive activations of a routine with only extras, which has no
' parameter copies to keep, and of one called back with fewer arguments than
' it names, whose unbound copy is nil in every activation
DEF extras(...)
  IF LEN(...) = 0 THEN RETURN 0
  RETURN extras() + extras() + 1
ENDDEF
PRINT extras("abc", 1);
PRINT extras();
PRINT extras(7);
DEF fewer(a, b)
  IF a <= 0 THEN RETURN 0
  IF b = NIL THEN RETURN fewer(a - 1) * 10 + 1
  RETURN fewer(a - 1) * 10 + 2
ENDDEF
PRINT fewer(3, 9);
PRINT fewer(2, "x");
