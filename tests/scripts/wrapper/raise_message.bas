' a message becomes the one-off text of extended error 1
PRINT "before";
raise("boom")
PRINT "not reached"
