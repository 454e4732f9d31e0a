PRINT TYPE(1), " ", TYPE(1.5), " ", TYPE("s"), " ", TYPE(NIL);
' a string naming a type, in any case, gives that type
PRINT TYPE("integer"), " ", TYPE("Real"), " ", TYPE("not a type name");
PRINT TYPE("integer") = TYPE(1);
PRINT TYPE(TYPE(1));
PRINT TYPE(1.5 + 1.5), " ", TYPE(7 / 2);
s$ = "text"
PRINT TYPE(s$);
DIM grid(2)
PRINT TYPE(grid);
PRINT 1 IS TYPE("INTEGER"), " ", 1 IS TYPE("REAL"), " ", 1.5 IS TYPE("NUMBER");
PRINT "s" IS TYPE("STRING"), " ", s$ IS TYPE("STRING"), " ", grid IS TYPE("ARRAY");
PRINT NIL IS TYPE("NIL");
m1 = MEM
t$ = "a fairly long string value" + " that is joined at run time"
m2 = MEM
t$ = "x"
m3 = MEM
PRINT m1 > 0, " ", m2 > m1, " ", m3 < m2;
PRINT TYPE(MEM);
