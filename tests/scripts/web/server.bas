' An HTTP server from the host's WEB value on 127.0.0.1: the routine
' answers "/a", "/post" and "/OP" with the request's keys and parts, and
' "/mem" with the memory in use, "/stop" ends the run; everything else is left to the static files.
p = 0
INPUT p
listing = ""
INPUT listing
srv = make_web()
IF listing <> "" THEN srv.SET("enable_directory_listing", listing)
finished = 0
crlf = CHR(13) + CHR(10)
DEF on_request(req)
  uri = req("uri")
  IF uri = "/stop" THEN
    finished = 1
    RETURN 0
  ENDIF
  body = ""
  IF uri = "/mem" THEN
    gc()
    body = STR(MEM)
  ELSEIF uri <> "/a" AND uri <> "/post" AND uri <> "/OP" THEN
    RETURN 0
  ENDIF
  IF uri <> "/mem" THEN
    FOR k IN req
      body = body + k + " "
    NEXT
  ENDIF
  IF EXISTS(req, "query_string") THEN body = body + "q=" + req("query_string")
  IF EXISTS(req, "body") THEN body = body + "b=" + req("body")
  SEND(srv, "HTTP/1.1 200 OK" + crlf + "Content-Length: " + STR(LEN(body)) + crlf + crlf + body)
  RETURN 1
ENDDEF
PRINT OPEN(srv, "127.0.0.1:" + STR(p), CALL(on_request));
frames = 0
DEF frame(delta)
  frames = frames + 1
  IF finished OR frames > 3600 THEN RETURN 1
  RETURN 0
ENDDEF
update_with(driver(), "frame")
PRINT "after: ", CLOSE(srv);
