' A value write cannot take fails the call without an error of its own;
' the values around it are still written, and the failed call is reported.
f = file()
OPEN(f, "u.bin", 1)
write(f, 65, LIST(1), 66)
PRINT "not reached";
