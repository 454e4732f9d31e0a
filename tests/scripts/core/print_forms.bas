PRINT 1;
PRINT 1, 2
PRINT ;
PRINT "a", "b";
PRINT 1;;
PRINT 1; 2;
PRINT "x",
PRINT "y";
PRINT ,
PRINT "z";
PRINT 1: PRINT 2;
PRINT 1,,2;
PRINT NIL;
PRINT -1, " ", 1 + 1;
x = 5
PRINT "x = ", x;
PRINT x; x * 2;
IF 1 THEN PRINT "then", " branch"; ELSE PRINT "else branch";
IF 0 THEN PRINT "then branch"; ELSE PRINT "else", " branch";
