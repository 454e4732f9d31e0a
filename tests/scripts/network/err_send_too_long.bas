' A script frame holds at most 32768 bytes, the terminator included.
n = net()
n.SET("data_type", "string")
PRINT OPEN(n, "udp://127.0.0.1:9", LAMBDA (m, p) (PRINT m));
s = ""
FOR i = 1 TO 15
  s = s + s + "x"
NEXT
SEND(n, s)
PRINT "32767 sent";
SEND(n, s + "x")
