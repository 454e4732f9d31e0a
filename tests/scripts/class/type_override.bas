' TYPE asks an instance's _TYPE method; without one the type is CLASS, and
' a type name given as text is still that type
CLASS shape
  DEF _TYPE()
    RETURN "SHAPE"
  ENDDEF
ENDCLASS
CLASS plain
  VAR n = 0
ENDCLASS
PRINT TYPE(NEW(shape));
PRINT TYPE(NEW(plain));
PRINT TYPE("list");
