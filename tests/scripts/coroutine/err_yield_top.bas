' YIELD outside any coroutine.
PRINT "before";
YIELD 1
PRINT "never";
