' stores into array cells: numbers of each kind into a number array, texts
' into a text array, and a text where a number belongs
DIM n(5)
n(0) = 7
n(1) = 2.5
n(2) = -3
k = 16777216
n(3) = k
x = 0.25
n(4) = x * 2
PRINT n(0), " ", n(1), " ", n(2), " ", n(3), " ", n(4);
PRINT n(0) + n(1) + n(2);
DIM t$(2)
t$(0) = "left"
t$(1) = t$(0) + "right"
PRINT t$(1);
i = 1
t$(i) = "again"
PRINT t$(1);
n(1) = "text"
PRINT "not reached";
