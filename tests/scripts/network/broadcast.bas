' BROADCAST with 1 inside a receiving routine reaches every client but the
' sender; CLOSE inside a receiving routine answers 1, and the endpoint
' closes when its poll returns.
p = 0
INPUT p
srv = net()
finished = 0
srv.SET("data_type", "string")
DEF on_message(msg, peer)
  IF msg = "close" THEN
    PRINT "close inside: ", CLOSE(srv);
    finished = 1
    RETURN
  ENDIF
  PRINT "to the others: ", msg;
  BROADCAST(srv, msg, 1)
ENDDEF
DEF on_join(peer)
  SEND(srv, "welcome")
ENDDEF
PRINT OPEN(srv, "<tcp://127.0.0.1:" + STR(p), CALL(on_message), CALL(on_join));
frames = 0
DEF frame(delta)
  frames = frames + 1
  IF finished OR frames > 300 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "frame")
PRINT "after: ", CLOSE(srv);
