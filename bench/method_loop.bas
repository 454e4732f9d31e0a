' 200,000 method calls on one instance, each changing a field
CLASS counter
  VAR total = 0
  DEF add(by)
    total = total + by
  ENDDEF
ENDCLASS
c = NEW(counter)
FOR i = 1 TO 200000
  c.add(i MOD 7)
NEXT
PRINT c.total;
