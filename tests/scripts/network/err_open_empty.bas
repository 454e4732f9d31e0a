n = net()
OPEN(n, "", LAMBDA (m, p) (PRINT m))
