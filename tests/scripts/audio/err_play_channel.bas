' The channel of PLAY must be an integer.
PLAY "T120 CDE", 1
PRINT "played";
PLAY "T120 CDE", "one"
PRINT "not reached";
