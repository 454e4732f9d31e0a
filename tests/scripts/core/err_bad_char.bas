PRINT "never runs";
x = 1
@x = 2
