' LEN, GET and SET on lists: indices from 0, several pairs per SET, and SET
' gives the list back, so calls chain
l = LIST(10, "a", 2.5)
PRINT "list: ", LEN(l), " ", GET(l, 0), " ", GET(l, 1), " ", GET(l, 2), " ", TYPE(GET(l, 2));
m = SET(l, 0, "x" + "y", 2, LIST(7, 8))
PRINT "after SET: ", GET(l, 0), " ", LEN(GET(l, 2)), " ", GET(GET(l, 2), 1), " ", LEN(m), " ", GET(m, 0);
' a range counts its numbers before and after it is filled
r = LIST(5 TO 1)
PRINT "range: ", LEN(r), " ", LEN(LIST(1 TO 5)), " ", LEN(LIST(3 TO 3)), " ", GET(r, 1), " ", LEN(r);
' a missing key reads as the unknown value
d = DICT("a", 1, "b", "two")
PRINT "dict: ", LEN(d), " ", GET(d, "a"), " ", GET(d, "b"), " ", TYPE(GET(d, "zz"));
n = SET(SET(d, "c", 3), "d" + "e", "f" + "g", "a", 11)
PRINT "after SET: ", LEN(d), " ", GET(d, "c"), " ", GET(d, "de"), " ", GET(d, "a"), " ", LEN(n);
' GET of a dictionary iterator is the key, VAL the value
it = ITERATOR(d)
WHILE MOVE_NEXT(it)
    PRINT GET(it), "=", VAL(it);
WEND
' a list iterator reads its element, or on a range that is not filled the
' current number
r3 = LIST(1 TO 3)
it = ITERATOR(r3)
WHILE MOVE_NEXT(it)
    PRINT "range element: ", GET(it), " ", TYPE(GET(it));
WEND
it = ITERATOR(l)
WHILE MOVE_NEXT(it)
    PRINT "list element: ", TYPE(GET(it));
WEND
' an element read from a collection that is released at once stays readable
PRINT GET(LIST("p" + "q"), 0), " ", GET(DICT(1, "v" + "w"), 1), " ", LEN(SET(LIST(1, 2), 1, 5));
