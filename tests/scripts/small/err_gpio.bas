PRINT "start";
gpio()
