' JSON values: GET before any content is NIL, TYPE names the type, JSON_BOOL
' truncates its number, and a copy is a separate tree with equal content.
j = JSON()
PRINT GET(j), " ", TYPE(j);
PRINT UNPACK(JSON_BOOL(0.5)), " ", UNPACK(JSON_BOOL(-3)), " ", UNPACK(JSON_BOOL(0));
PARSE(j, "{" + CHR(34) + "k" + CHR(34) + ": [1, 2]}")
c = CLONE(j)
g = GET(c)
k = g("k")
k(0) = 9
PRINT SERIALIZE(j), " ", SERIALIZE(c);
PRINT j = j, " ", j = c;
