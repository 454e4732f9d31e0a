' alpha defaults to 255
c = rgba(1, 2, 3)
UNPACK(c, r, g, b, a)
PRINT r, " ", g, " ", b, " ", a;
PRINT TYPEOF(c);
' each channel keeps its low 8 bits
UNPACK(rgba(300, -1, 256, 511), r, g, b, a)
PRINT r, " ", g, " ", b, " ", a;
' fewer variables than channels leave the rest as they were
UNPACK(rgba(7, 8, 9, 10), r, g)
PRINT r, " ", g, " ", b, " ", a;
' a colour is a value: changing a copy leaves the original alone
d = c
d = rgba(9, 9, 9)
UNPACK(c, r)
PRINT r;
