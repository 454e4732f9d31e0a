' every form that follows an array's name where a store or a read expects a
' subscript: an element, the whole array, and what is neither
DIM a(3)
a(1) = 5
PRINT a(1);
b = a
PRINT b(1);
a = 7
PRINT "never";
