' only stacked values have a TYPEOF name
PRINT "before";
PRINT TYPEOF(1)
