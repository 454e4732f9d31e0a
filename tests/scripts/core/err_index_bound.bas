DIM a(3)
a(2) = 5
PRINT a(2);
x = a(3)
PRINT "never";
