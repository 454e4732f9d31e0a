PRINT "Hello, ORVANE!";
