' Only a bound TCP endpoint broadcasts.
n = net()
PRINT OPEN(n, "<udp://127.0.0.1:0", LAMBDA (m, p) (PRINT m));
BROADCAST(n, "all")
