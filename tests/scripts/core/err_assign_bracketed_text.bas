' an element stored through a name that holds a text
t = "abc"
t(1) = "z"
PRINT "not reached";
