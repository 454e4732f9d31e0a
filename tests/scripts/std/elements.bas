' LEN of an array counts its cells; outside a routine there are no variadic
' arguments
DIM a(3, 4)
DIM s$(5)
DIM one(1)
PRINT "LEN: ", LEN(a), " ", LEN(s$), " ", LEN(one), " ", LEN(...);
