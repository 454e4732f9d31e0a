' POLL() takes no argument: it polls every endpoint of the interpreter,
' none at first.
POLL()
n = net()
PRINT OPEN(n, "<udp://127.0.0.1:0", LAMBDA (m, p) (PRINT m));
POLL()
PRINT "polled";
