' TO_STRING must answer a text
CLASS num
  DEF TO_STRING()
    RETURN 42
  ENDDEF
ENDCLASS
n = NEW(num)
PRINT "before";
PRINT n;
