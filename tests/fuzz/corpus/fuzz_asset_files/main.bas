print "hi"
last