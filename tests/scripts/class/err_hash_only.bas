' HASH without COMPARE is recorded when the class statement ends
CLASS half
  DEF HASH()
    RETURN 1
  ENDDEF
ENDCLASS
PRINT "not reached";
