' Every JSON kind becomes its script value: a number written without a
' fraction is an integer (a 64-bit one keeps its low 32 bits), any other a
' real; true and false are JSON_BOOL values, null is NIL.
q = CHR(34)
j = JSON()
PARSE(j, "  [1, 2.5, " + q + "a" + q + ", true, null, {}, 1.0, 1e2]  ")
v = GET(j)
PRINT TYPE(v), " ", LEN(v);
PRINT v(0), " ", TYPE(v(0)), " ", v(1), " ", v(2), " ", TYPEOF(v(3)), " ", UNPACK(v(3)), " ", v(4), " ", TYPE(v(5)), " ", LEN(v(5));
PRINT v(6), " ", TYPE(v(6)), " ", v(7), " ", TYPE(v(7));
PARSE(j, "[4294967297, -2147483649, 18446744073709551615, 1e39, -1e39, 3000000000]")
v = GET(j)
PRINT v(0), " ", v(1), " ", v(2), " ", v(3), " ", v(4), " ", v(5);
' a member named twice ends with the later value
PARSE(j, "{" + q + "a" + q + ": 1, " + q + "a" + q + ": 2}")
d = GET(j)
PRINT LEN(d), " ", d("a");
' a NUL inside a string ends its text
PARSE(j, q + "x\u0000y" + q)
PRINT GET(j), " ", LEN(GET(j));
' any root kind is taken
PARSE(j, "5")
PRINT GET(j), " ", TYPE(GET(j));
PARSE(j, q + "\u00e9\ud83d\ude00" + q)
PRINT GET(j);
