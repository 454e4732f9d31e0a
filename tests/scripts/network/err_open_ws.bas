' A WebSocket message is a text or a JSON value: an endpoint reading bytes
' is refused the scheme.
n = net()
n.SET("data_type", "bytes")
OPEN(n, "ws://127.0.0.1:1", LAMBDA (m, p) (PRINT m))
