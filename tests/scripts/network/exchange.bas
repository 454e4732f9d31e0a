' A peer exchanges texts, JSON and sized and unsized bytes with four bound
' endpoints; each answers what it got from inside its receiving routine.
' The scheme comes on the first line of input, the first port on the next.
scheme = ""
p = 0
INPUT scheme
INPUT p
got = 0
first_msg = ""
first_peer = ""
texts = net()
jsons = net()
sized = net()
unsized = net()
DEF on_text(msg, peer)
  got = got + 1
  IF first_msg = "" THEN
    first_msg = msg
    first_peer = peer
  ENDIF
  PRINT "text [", msg, "]";
  SEND(texts, "re:" + msg)
ENDDEF
DEF on_json(j, peer)
  got = got + 1
  PRINT "json ", SERIALIZE(j);
  SEND(jsons, j)
ENDDEF
DEF on_sized(b, peer)
  got = got + 1
  PRINT "sized ", LEN(b);
  SEND(sized, b)
ENDDEF
DEF on_unsized(b, peer)
  got = got + 1
  PRINT "unsized ", LEN(b);
  SEND(unsized, b)
ENDDEF
texts.SET("data_type", "String")
sized.SET("data_type", "bytes")
unsized.SET("DATA_TYPE", "bytes")
unsized.SET("bytes_with_size", "no")
PRINT OPEN(texts, "<" + scheme + "://127.0.0.1:" + STR(p), CALL(on_text));
PRINT OPEN(jsons, "<" + scheme + "://127.0.0.1:" + STR(p + 1), CALL(on_json));
PRINT OPEN(sized, "<" + scheme + "://127.0.0.1:" + STR(p + 2), CALL(on_sized));
PRINT OPEN(unsized, "<" + scheme + "://127.0.0.1:" + STR(p + 3), CALL(on_unsized));
frames = 0
DEF frame(delta)
  frames = frames + 1
  IF got >= 9 OR frames > 300 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "frame")
PRINT "kept [", first_msg, "] from ", first_peer;
PRINT CLOSE(texts);
PRINT CLOSE(jsons);
PRINT CLOSE(sized);
PRINT CLOSE(unsized);
PRINT CLOSE(texts);
