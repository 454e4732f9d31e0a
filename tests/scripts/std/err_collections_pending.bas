' with an error pending, element look-ups that fail record nothing and give
' nothing
PRINT ABS("x");
l = LIST("a", "b")
d = DICT("k", 1)
PRINT GET(l, 2);
PRINT GET(l, -1);
it = ITERATOR(l)
PRINT GET(it);
PRINT GET(d, ITERATOR(d));
e = ITERATOR(d)
PRINT VAL(e);
PRINT GET(e);
PRINT "the run goes on";
