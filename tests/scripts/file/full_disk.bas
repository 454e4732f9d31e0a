' Bytes that never reach the disk are not taken for success: CLOSE answers
' 0 when the buffered writes failed.
f = file()
PRINT OPEN(f, "/dev/full", 1);
write(f, "abc")
PRINT CLOSE(f);
PRINT OPEN(f, "/dev/null", 1);
write(f, "abc")
PRINT CLOSE(f);
