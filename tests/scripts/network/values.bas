' NET values: their type, options read back (keys in any case), CLOSE of
' an endpoint never opened, and a bound endpoint that CLOSE resets.
n = net()
PRINT TYPE(n);
n.SET("Data_Type", "BYTES")
PRINT n.GET("data_type");
PRINT "[", n.GET("never set"), "]";
PRINT CLOSE(n);
PRINT OPEN(n, "<udp://127.0.0.1:0", LAMBDA (m, p) (PRINT m));
n.SET("data_type", "string")
PRINT n.GET("DATA_TYPE");
PRINT LEN(n.GET("interfaces")) > 1;
PRINT CLOSE(n);
PRINT "[", n.GET("data_type"), "]";
PRINT CLOSE(n);
