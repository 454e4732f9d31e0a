' Printed text is never taken as a format, and long text is not cut.
PRINT "100% of %d and %s";
s = ""
FOR i = 1 TO 300
    s = s + "0123456789"
NEXT
PRINT LEN(s), " ", s;
