a$ = "count: "
PRINT a$ + "1";
PRINT "before the error";
b$ = "n" + 1
PRINT "never";
