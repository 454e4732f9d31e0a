' In a recursive method the instance comes first: a field shadows the
' parameter of its name at every depth, while each depth's other
' parameters stay its own, before and after the inner call
CLASS counter
  VAR m = 100
  DEF down(k, m)
    IF k <= 0 THEN RETURN m
    RETURN m + down(k - 1, m + 1) + k * 1000
  ENDDEF
ENDCLASS
c = NEW counter
PRINT c.down(3, 0); c.m;
m = 5
PRINT c.down(1, m); m;
