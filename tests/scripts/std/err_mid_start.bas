' the start of MID must lie below the text's byte length
PRINT MID("abc", 2, 1);
PRINT MID("abc", 3, 1);
PRINT "not reached";
