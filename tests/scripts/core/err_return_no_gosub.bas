GOSUB say_hi
PRINT "returned";
RETURN
PRINT "never";
say_hi:
PRINT "hi";
RETURN
