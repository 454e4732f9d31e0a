' NEW and REFLECT take a class or a class's name
CLASS thing
ENDCLASS
name$ = "thing"
t = NEW(name$)
PRINT name$, " ", t IS thing;
x = 5
PRINT "next";
p = NEW(x)
