' a number stored where a text belongs
DIM t$(2)
t$(1) = 5
PRINT "not reached";
