' a byte that cannot lead a character
PRINT MID("a" + CHR(128), 0, 1);
PRINT MID("a" + CHR(128), 0, 2);
PRINT "not reached";
