' POP and BACK on an empty list close their bracket and fail at once.
l = LIST("only")
PRINT POP(l);
x = POP(l)
PRINT "never";
