' Each peer is welcomed from the establishing routine, before its
' handshake is done; BROADCAST with 1 reaches every other peer whose
' handshake is done. "close" ends the run.
p = 0
INPUT p
srv = net()
srv.SET("data_type", "string")
finished = 0
DEF on_message(msg, peer)
  IF msg = "close" THEN
    finished = 1
    RETURN
  ENDIF
  BROADCAST(srv, msg, 1)
ENDDEF
DEF on_join(peer)
  SEND(srv, "welcome")
ENDDEF
PRINT OPEN(srv, "<ws://127.0.0.1:" + STR(p), CALL(on_message), CALL(on_join));
frames = 0
DEF frame(delta)
  frames = frames + 1
  IF finished OR frames > 1200 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "frame")
PRINT "after: ", CLOSE(srv);
