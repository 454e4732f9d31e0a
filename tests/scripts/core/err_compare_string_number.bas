PRINT "a" = NIL, " ", "a" <> NIL;
PRINT "a" = 1;
PRINT "a" <> 1;
PRINT "a" < 1, " ", "a" > 1, " ", "a" <= 1, " ", "a" >= 1;
PRINT 1 < "a", " ", 1 > "a", " ", 1 <= "a", " ", 1 >= "a";
PRINT "the run goes on";
