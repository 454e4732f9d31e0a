' a method called as a statement through one dotted token works on whichever
' instance the first piece holds at that moment, the same class or another
CLASS cat
  VAR n = 0
  DEF bump(k)
    n = n + k
  ENDDEF
ENDCLASS
CLASS dog
  VAR n = 100
  DEF bump(k)
    n = n - k
  ENDDEF
ENDCLASS
a = NEW cat
b = NEW cat
d = NEW dog
pets = LIST(a, b, d, a, d, b, a)
k = 0
FOR p IN pets
  k = k + 1
  c = p
  c.bump(k)
NEXT
PRINT a.n, " ", b.n, " ", d.n;
' a routine called between two calls changes what the variable holds
CLASS hop
  VAR n = 0
  DEF advance()
    n = n + 1
  ENDDEF
ENDCLASS
c = NEW hop
other = NEW hop
first = c
DEF hand_over()
  c = other
ENDDEF
FOR i = 1 TO 3
  c.advance()
  IF i = 1 THEN hand_over()
NEXT
PRINT first.n, " ", other.n;
' the same token once the variable holds no instance
FOR i = 1 TO 2
  IF i = 2 THEN c = 5
  c.advance()
NEXT
