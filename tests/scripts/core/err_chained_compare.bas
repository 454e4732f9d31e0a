PRINT 1 < 2;
' two comparisons may not meet
x = 1<2<(3)
PRINT "never";
