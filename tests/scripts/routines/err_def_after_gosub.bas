' once GOSUB has run, a DEF is refused
GOSUB lbl
PRINT "back";
DEF f()
  RETURN 1
ENDDEF
END
lbl:
PRINT "in sub";
RETURN
