' A length field below 4 cannot frame a message: the connection closes,
' with its close event, and the routine hears nothing.
p = 0
INPUT p
srv = net()
gone = 0
srv.SET("data_type", "bytes")
DEF on_left(peer)
  gone = 1
ENDDEF
PRINT OPEN(srv, "<tcp://127.0.0.1:" + STR(p), LAMBDA (b, q) (PRINT "heard ", LEN(b)), LAMBDA (q) (RETURN 0), CALL(on_left));
frames = 0
DEF frame(delta)
  frames = frames + 1
  IF gone OR frames > 300 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "frame")
PRINT "gone: ", gone;
