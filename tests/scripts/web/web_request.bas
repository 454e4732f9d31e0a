' web_request against the driver's HTTP server on port p and its
' self-signed TLS server on port t.
p = 0
INPUT p
t = 0
INPUT t
base = "http://127.0.0.1:" + STR(p)
PRINT "big ", LEN(web_request(base + "/big"));
PRINT "zero [", web_request(base + "/zero"), "]";
PRINT web_request(base + "/echo", "POST", "one");
PRINT web_request(base + "/echo", "Post", "two");
PRINT web_request(base + "/echo", "get", "", LIST("X-A: one", 7, "X-B: two", 2.5));
PRINT web_request(base + "/echo", "get", "", "X-A: not a list");
PRINT "put [", web_request(base + "/quiet", "put", "three"), "]";
PRINT "file [", web_request("file:///etc/hostname"), "]";
PRINT "tls [", web_request("https://127.0.0.1:" + STR(t) + "/echo"), "]";
