' RND needs its low bound below its high bound
PRINT RND(2, 3) >= 2;
PRINT RND(3, 3);
PRINT "not reached";
