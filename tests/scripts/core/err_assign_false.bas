' FALSE refuses an assignment at its own place
x = FALSE
  FALSE = x
PRINT "never";
