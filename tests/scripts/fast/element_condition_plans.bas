' An element under one operator with a literal, a(i) = 0 or 2 * a(i), works
' out as the general evaluation does, over reals, integers and a
' dictionary's numbers, and a text element goes the general way.
DIM marks(6)
DIM names$(3)
names$(1) = "b"
d = DICT(1, 10, 2, 0.5)
marks(3) = 1
marks(4) = 2.5
FOR i = 0 TO 5
  IF marks(i) = 0 THEN PRINT "clear ", i;
  IF 2 * marks(i) > 4 THEN PRINT "big ", i;
  PRINT marks(i) - 1;
NEXT
FOR k = 1 TO 2
  IF d(k) < 1 THEN PRINT "small ", k; ELSE PRINT "large ", k;
NEXT
FOR i = 0 TO 2
  PRINT names$(i) + "!";
NEXT
FOR i = 0 TO 6
  IF marks(i) <> 1 THEN PRINT "not one ", i;
NEXT
