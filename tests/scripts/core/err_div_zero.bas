PRINT "before";
PRINT 1 / 0;
PRINT -1 / 0;
PRINT 7 MOD 0;
PRINT 7 MOD 0.5;
x = 5 / 0
PRINT x > 1000000;
PRINT "the run goes on";
