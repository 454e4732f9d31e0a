' WebSocket endpoints are not built yet: the scheme is refused.
n = net()
OPEN(n, "ws://127.0.0.1:1", LAMBDA (m, p) (PRINT m))
