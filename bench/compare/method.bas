' 1,000,000 method calls on a class instance
CLASS counter
  VAR total = 0
  DEF bump(k)
    total = total + k
  ENDDEF
ENDCLASS
size = 1000000
c = NEW counter
FOR i = 1 TO size
  c.bump(3)
NEXT
PRINT c.total;
