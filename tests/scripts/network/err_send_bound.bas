' Outside a callback a bound endpoint has no peer to answer: SEND is an
' invalid operation and writes nothing.
n = net()
n.SET("data_type", "string")
PRINT OPEN(n, "<tcp://127.0.0.1:0", LAMBDA (m, p) (PRINT m));
SEND(n, "lost")
