CLASS a
  VAR v = 1
  DEF TO_STRING()
    RETURN "a" + STR(v)
  ENDDEF
ENDCLASS
CLASS b(a)
  DEF _LEN()
    RETURN v * 2
  ENDDEF
ENDCLASS
x = NEW(b)
x.v = 3
PRINT x; LEN(x); x IS a; REFLECT(x)("V");
