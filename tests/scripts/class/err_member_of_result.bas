' a member the result does not have
CLASS thing
  VAR size = 1
ENDCLASS
DEF make()
  RETURN NEW(thing)
ENDDEF
PRINT make().size;
PRINT make().colour;
