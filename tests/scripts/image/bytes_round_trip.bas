' Pictures travel through BYTES in each colour format, and the indexed blob
' keeps its exact bytes.
i = image()
RESIZE(i, 3, 2)
SET(i, 0, 0, rgba(255, 0, 0))
SET(i, 2, 1, rgba(0, 0, 255, 255))
FOR f IN LIST("png", "bmp", "tga")
    b = bytes()
    PRINT f, " ", SAVE(i, b, f), " ", LEN(b) > 8;
    j = image()
    PRINT LOAD(j, b), " ", LEN(j, 0), " ", LEN(j, 1);
    UNPACK(GET(j, 2, 1), r, g, bl, a)
    PRINT r, " ", g, " ", bl, " ", a;
NEXT
b = bytes()
PRINT SAVE(i, b, "jpg"), " ", GET(b, 0), " ", GET(b, 1);
' Unknown formats and empty pictures are not saved.
PRINT SAVE(i, b, "PNG"), " ", SAVE(i, b, "jpeg"), " ", SAVE(image(), b);
f = image()
LOAD(f, "three_by_two.frame")
b = bytes()
PRINT SAVE(f, b), " ", LEN(b);
s = ""
FOR k = 0 TO LEN(b) - 1
    s = s + STR(GET(b, k)) + " "
NEXT
PRINT s;
