n = net()
OPEN(n, "<udp://0", LAMBDA (m, p) (PRINT m))
PRINT "interfaces: ", n.GET("interfaces");
CLOSE(n)
