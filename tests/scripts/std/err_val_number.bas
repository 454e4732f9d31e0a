' VAL reads texts and dictionary iterators only
PRINT VAL("12");
PRINT VAL(12);
PRINT "not reached";
