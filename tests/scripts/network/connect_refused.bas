' A connect to a port where nothing listens: the establishing routine hears
' nil, and OPEN answers 0.
p = 0
INPUT p
c = net()
DEF on_est(peer)
  PRINT "establishing: ", TYPE(peer);
ENDDEF
PRINT OPEN(c, ">tcp://127.0.0.1:" + STR(p), LAMBDA (m, q) (PRINT m), CALL(on_est));
PRINT CLOSE(c);
