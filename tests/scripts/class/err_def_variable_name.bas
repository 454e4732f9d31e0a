' a failed definition inside a class leaves the scopes as they were
x = 1
CLASS c
  DEF x()
  ENDDEF
ENDCLASS
