' The typed reads, the count form of READ (clamped to what is left; a
' negative count reads nothing), positions and the end of the stream.
f = file()
PRINT "fresh: ", PEEK(f), " ", LEN(f), " ", END_OF_STREAM(f), " ", READ(f), " [", READ(f, 3), "] ", READ_INT(f);
OPEN(f, "r.bin", 1)
write(f, 255, 255, 254, 255, 0, 0, 0, 64, "abc")
PRINT "written: ", LEN(f), " ", PEEK(f), " ", END_OF_STREAM(f);
CLOSE(f)
PRINT OPEN(f, "r.bin", 0), " ", LEN(f), " ", END_OF_STREAM(f);
PRINT READ_U8(f), " ", READ_S8(f), " ", PEEK(f);
PRINT READ_U16(f), " ";
POKE(f, 2)
PRINT READ_S16(f), " ", READ_REAL(f);
POKE(f, 4)
PRINT READ_REAL(f), " ", PEEK(f);
PRINT "[", READ(f, -5), "] ", PEEK(f);
PRINT "[", READ(f, 2), "] [", READ(f, 10), "] ", END_OF_STREAM(f), " ", READ(f), " ", READ(f, 0);
PRINT READ_INT(f), " ", READ_U16(f), " ", READ_S8(f);
POKE(f, 10)
PRINT "[", READ(f, 100000000), "]";
POKE(f, 0)
PRINT READ_INT(f);
PRINT TYPE(f), " ", CLOSE(f), " ", CLOSE(f), " ", PEEK(f), " ", LEN(f);
' A mode string passes through to the stream: "ab" appends.
OPEN(f, "r.bin", "ab")
write(f, "d")
CLOSE(f)
OPEN(f, "r.bin", 0.0)
POKE(f, 8)
PRINT "[", READ(f, 10), "]";
PRINT "missing: ", OPEN(f, "none/such.bin", 0), " ", READ(f), " [", read_line(f), "]";
