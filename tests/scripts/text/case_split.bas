' Case changes only ASCII letters; split drops empty pieces.
PRINT lcase("ÄBC"), " ", ucase("straße"), " ", ucase(""), "|";
l = split("a,,b,", ",")
PRINT LEN(l), " ", l(0), " ", l(1);
l = split(",a", ",")
PRINT LEN(l), " ", l(0);
l = split("", ",")
PRINT LEN(l), " [", l(0), "]";
PRINT LEN(split(",,", ","));
l = split("a,b", "")
PRINT LEN(l), " ", l(0);
l = split("x y;z", " ;")
PRINT LEN(l), " ", l(0), l(1), l(2);
