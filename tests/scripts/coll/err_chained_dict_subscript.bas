' an element is not indexed again: the bracket after d("a") is refused,
' not read as a value of its own
d = DICT()
d("a") = LIST("p", "q")
x = d("a")(1)
PRINT "not reached";
