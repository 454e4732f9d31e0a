' An ENDDEF met while a class opened inside the routine is still open would
' close the routine around the class and leave the class's scope where the
' program's own should be: it is refused where it stands.
DEF pt(a, b)
  CLASS node
    VAR link = 0
ENDDEF
d = DICT()
d(pt(1, 2)) = "first"
ENDCLASS
