' read_line over every line end: LF, CR, and a CR right after either is
' part of the same end, so CR LF leaves an empty line. Past the last line
' an empty text comes back every time.
DEF lines(bs)
  f = file()
  OPEN(f, "l.txt", 1)
  FOR i = 0 TO LEN(bs) - 1
    write(f, bs(i))
  NEXT
  CLOSE(f)
  OPEN(f, "l.txt", 0)
  s = ""
  n = 0
  WHILE NOT END_OF_STREAM(f)
    s = s + "[" + read_line(f) + "]"
    n = n + 1
  WEND
  s = s + " then [" + read_line(f) + "][" + read_line(f) + "]"
  RETURN s
ENDDEF
PRINT "LF:    ", lines(LIST(97, 10, 98));
PRINT "CR:    ", lines(LIST(97, 13, 98));
PRINT "CR LF: ", lines(LIST(97, 13, 10, 98));
PRINT "LF CR: ", lines(LIST(97, 10, 13, 98));
PRINT "CR CR: ", lines(LIST(97, 13, 13, 98));
PRINT "end:   ", lines(LIST(97, 10));
PRINT "empty: ", lines(LIST());
f = file()
OPEN(f, "long.txt", 1)
FOR i = 1 TO 5000
  write(f, "x")
NEXT
write_line(f)
CLOSE(f)
OPEN(f, "long.txt", 0)
PRINT "long: ", LEN(read_line(f)), " ", END_OF_STREAM(f);
