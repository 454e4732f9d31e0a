' GET reads what an iterator stands on: the element of a list, the current
' integer of a range that was never filled, the key of a dictionary.
l = LIST("a", 2, 3.5)
it = ITERATOR(l)
WHILE MOVE_NEXT(it)
  PRINT GET(it), " ",
WEND
PRINT ;
r = LIST(3 TO -1)
it = ITERATOR(r)
WHILE MOVE_NEXT(it)
  PRINT GET(it), " ",
WEND
PRINT ;
d = DICT("one", 1, "two", 2, "three", 3)
it = ITERATOR(d)
WHILE MOVE_NEXT(it)
  PRINT GET(it), "=", d(GET(it)), " ",
WEND
PRINT ;
' filling the range after the walk gives the same last element
PRINT BACK(r);
