' a NEXT that closes no loop stops the run with an error
PRINT "before";
NEXT
PRINT "not reached";
