n = net()
OPEN(n, "http://127.0.0.1:1", LAMBDA (m, p) (PRINT m))
