' A message is never empty.
n = net()
PRINT OPEN(n, "udp://127.0.0.1:9", LAMBDA (m, p) (PRINT m));
SEND(n, "")
