' a base reached along two paths is reported when an instance is made,
' and the instance is still made
CLASS root
  VAR tag$ = "root"
ENDCLASS
CLASS side_a(root)
ENDCLASS
CLASS side_b(root)
ENDCLASS
CLASS both(side_a, side_b)
ENDCLASS
b = NEW(both)
PRINT b.tag$, " ", b IS root;
