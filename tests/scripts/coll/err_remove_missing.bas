' REMOVE takes its indices one after another, so the third index counts in
' the list the first two removals left, where it is out of range.
d = DICT("a", 1)
x = REMOVE(d, "a")
l = LIST(10, 20, 30)
x = REMOVE(l, 0, 0, 1)
PRINT "never";
