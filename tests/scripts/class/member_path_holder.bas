' One dotted token read again and again names the member of whichever
' instance its first piece holds at that moment: another instance of the
' same class, an instance of another class with a member of that name, or
' one that a routine called in between put there.
CLASS cat
  VAR v = 1
  DEF name()
    RETURN "cat" + STR(v)
  ENDDEF
ENDCLASS
CLASS dog
  VAR v = 20
  DEF name()
    RETURN "dog" + STR(v)
  ENDDEF
ENDCLASS
a = NEW cat
b = NEW cat
b.v = 2
d = NEW dog
pets = LIST(a, b, d, a, d, b)
FOR p IN pets
  c = p
  c.v = c.v + 100
  PRINT c.name(), " ", c.v;
NEXT
PRINT a.v, " ", b.v, " ", d.v;
' a routine called between two reads changes what the variable holds
CLASS hop
  VAR n = 0
  DEF go()
    RETURN n
  ENDDEF
ENDCLASS
c = NEW hop
e = NEW hop
e.n = 7
DEF switch()
  c = e
  RETURN 1
ENDDEF
FOR i = 1 TO 2
  PRINT c.go() + switch() + c.go();
NEXT
' a path of three pieces
CLASS holder
  VAR inner = NIL
ENDCLASS
h = NEW holder
FOR i = 1 TO 2
  h.inner = IIF(i = 1, a, d)
  PRINT h.inner.name();
NEXT
' the same token once the variable holds no instance
FOR i = 1 TO 2
  IF i = 2 THEN c = 5
  PRINT c.n;
NEXT
