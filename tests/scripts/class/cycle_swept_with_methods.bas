' Two instances holding each other are swept at the end of the run together
' with a class of methods defined after them; each record goes once.
CLASS node
  VAR link = 0
ENDCLASS
DEF make_self_counter()
ENDDEF
a = NEW(node)
b = NEW(node)
a.link = b
b.link = a
CLASS selfish
  DEF size()
  ENDDEF
ENDCLASS
PRINT "linked";
