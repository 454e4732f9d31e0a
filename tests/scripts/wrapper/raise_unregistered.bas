' a number without a registered text shows the core's message
PRINT "before";
raise(9)
