' no argument and an empty text both raise extended error 0
DEF quiet()
  raise("")
ENDDEF
PRINT "before";
quiet()
