' the block is empty: every address lies outside it
PRINT "before";
PEEK 0
