n = 0
INPUT n
PRINT "n + 1 = ", n + 1;
INPUT "Your name? ", who$
PRINT "Hello, ", who$, "!";
r = 0
INPUT r
PRINT r * 2, " ", TYPE(r);
h = 0
INPUT h
PRINT h;
' a minus sign makes the line a real
m = 0
INPUT m
PRINT m, " ", TYPE(m);
INPUT
t$ = "old"
INPUT t$
PRINT "[", t$, "]";
