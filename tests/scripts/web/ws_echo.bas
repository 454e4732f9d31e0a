' A WebSocket endpoint bound on 127.0.0.1 that answers each message: a
' string with "re:" before it, a JSON value as it came. "stop" ends the run.
p = 0
INPUT p
kind = ""
INPUT kind
srv = net()
srv.SET("data_type", kind)
finished = 0
DEF on_message(msg, peer)
  IF kind = "json" THEN
    SEND(srv, msg)
    RETURN
  ENDIF
  IF msg = "stop" THEN finished = 1
  PRINT "got ", LEN(msg);
  SEND(srv, "re:" + msg)
ENDDEF
PRINT OPEN(srv, "<ws://127.0.0.1:" + STR(p), CALL(on_message));
frames = 0
DEF frame(delta)
  frames = frames + 1
  IF finished OR frames > 1200 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "frame")
PRINT "after: ", CLOSE(srv);
