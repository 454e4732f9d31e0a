' a method called as a statement fails inside its body: the error is told
' where it happened, after the calls before it did their work
CLASS summer
  VAR total = 0
  VAR sizes = LIST(4, 5, 6)
  DEF add(at)
    total = total + sizes(at)
  ENDDEF
ENDCLASS
p = NEW summer
FOR at = 0 TO 3
  p.add(at)
  PRINT p.total;
NEXT
