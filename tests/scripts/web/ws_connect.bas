' Connects to a WebSocket server at a path, prints its first message and
' answers it.
p = 0
INPUT p
c = net()
c.SET("data_type", "string")
finished = 0
DEF on_message(msg, peer)
  PRINT "server said: ", msg;
  SEND(c, "text back")
  finished = 1
ENDDEF
PRINT OPEN(c, ">ws://127.0.0.1:" + STR(p) + "/path?x=1", CALL(on_message));
frames = 0
DEF frame(delta)
  frames = frames + 1
  IF finished OR frames > 600 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "frame")
PRINT "after: ", CLOSE(c);
