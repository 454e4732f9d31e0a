x = 1
LET y = 2
PRINT x + y;
' a new name starts as 0, or as a string without text when it ends in $
PRINT fresh, " ", TYPE(fresh);
PRINT fresh$, " ", TYPE(fresh$);
' = after the first one compares
b = 1
a = b = 1
PRINT a;
a = b = 2
PRINT a;
v = 1
v = "now a string"
PRINT v, " ", TYPE(v);
v = NIL
PRINT v;
s$ = "first"
t$ = s$
s$ = "second"
PRINT s$, " ", t$;
PRINT TRUE, " ", FALSE;
IF TRUE THEN PRINT "TRUE is true";
' a dotted name is an ordinary variable until classes exist
p.x = 5
PRINT p.x;
PRINT p.x + 1;
p.x = p.x * 2
PRINT p.x, " ", p.x - 1;
c = 0 : c = c + 1 : LET c = c + 1
PRINT c;
