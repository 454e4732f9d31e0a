n = net()
OPEN(n, "<udp://127.0.0.1:0", 5)
