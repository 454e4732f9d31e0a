' an element stored through a name that holds nothing yet
x = 1
missing(2) = x
PRINT "not reached";
