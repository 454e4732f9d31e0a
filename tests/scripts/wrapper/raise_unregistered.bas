' a number beyond the registered texts shows the core's message
PRINT "before";
raise(20)
