' A connect that cannot finish within OPEN's wait is given up as failed:
' the establishing routine hears nil and OPEN answers 0.
p = 0
INPUT p
c = net()
DEF on_est(peer)
  PRINT "establishing: ", TYPE(peer);
ENDDEF
t = TICKS()
PRINT OPEN(c, "tcp://127.0.0.1:" + STR(p), LAMBDA (m, q) (PRINT m), CALL(on_est));
PRINT "waited at least 2 s: ", TICKS() - t >= 2000;
PRINT CLOSE(c);
