' 10 MB each way through one TCP endpoint polled by the frame loop: first
' from the peer in 32 KB sized frames, then to it, once it says "go".
p = 0
INPUT p
MB10 = 10 * 1000 * 1000
srv = net()
got = 0
finished = 0
frame_bytes = bytes()
FOR i = 1 TO 32764
  push_u8(frame_bytes, i MOD 256)
NEXT
srv.SET("data_type", "bytes")
DEF on_frame(b, peer)
  IF LEN(b) = 2 THEN
    FOR k = 1 TO MB10 / 32768 + 1
      SEND(srv, frame_bytes)
    NEXT
    finished = 1
    RETURN
  ENDIF
  got = got + LEN(b) + 4
  IF got >= MB10 THEN SEND(srv, "ok")
ENDDEF
PRINT OPEN(srv, "<tcp://127.0.0.1:" + STR(p), CALL(on_frame));
frames = 0
DEF frame(delta)
  frames = frames + 1
  IF finished AND frames > 2 THEN RETURN 1
  IF frames > 30 * 60 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "frame")
' What is still buffered goes out while the loop runs on.
frames = 0
finished = 0
DEF drain(delta)
  frames = frames + 1
  IF frames > 90 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "drain")
PRINT "received ", got;
