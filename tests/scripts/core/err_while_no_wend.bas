PRINT "start";
WHILE 0
  PRINT "body";
