' IIF is false only for NIL and the integer 0
PRINT IIF(0.0, 1, 2), IIF(NIL, 1, 2), IIF(0, "a", "b"), IIF("", 1, 2), IIF(-1, "y", "n");
' the chosen list survives the release of the other arguments
l = IIF(1, LIST(1, 2, 3), LIST(4))
PRINT LEN(l), " ", GET(l, 2);
d = IIF(0, LIST(9), DICT("k", "v"))
PRINT GET(d, "k");
