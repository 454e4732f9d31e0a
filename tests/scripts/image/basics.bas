' A fresh picture is empty; LEN selects the area, the width or the height.
i = image()
PRINT TYPE(i), " ", LEN(i), " ", LEN(i, 0), " ", LEN(i, 1);
PRINT LOAD(i, "sixteen_by_eight.png");
PRINT LEN(i), " ", LEN(i, 0), " ", LEN(i, 1);
UNPACK(GET(i, 3, 2), r, g, b, a)
PRINT r, " ", g, " ", b, " ", a;
UNPACK(GET(i, 9, 7), r, g, b, a)
PRINT r, " ", g, " ", b, " ", a;
PRINT GET(i, -1, 0), " ", GET(i, 16, 0), " ", GET(i, 0, 8);
SET(i, 3, 4, rgba(1, 2, 3, 4))
UNPACK(GET(i, 3, 4), r, g, b, a)
PRINT r, " ", g, " ", b, " ", a;
' SET outside the picture, or of no colour, changes nothing.
SET(i, 30, 4, rgba(9, 9, 9))
SET(i, 3, 4, 7)
UNPACK(GET(i, 3, 4), r)
PRINT r;
' A load that fails answers 0 and keeps the picture.
PRINT LOAD(i, "missing.png"), " ", LEN(i);
PRINT LOAD(i, 5), " ", LEN(i);
' An indexed picture answers NIL to GET and refuses RESIZE.
f = image()
PRINT LOAD(f, "three_by_two.frame"), " ", LEN(f, 0), " ", LEN(f, 1), " ", GET(f, 0, 0);
RESIZE(i, 4, 2)
PRINT LEN(i, 0), " ", LEN(i, 1);
