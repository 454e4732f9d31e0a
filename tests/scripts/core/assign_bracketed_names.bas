' statements that start with a name and a bracket: the name is looked up
' once and stands for a call or for an element of what it holds
DIM cells(3)
cells(1) = 5
PRINT "array ", cells(1);
l = LIST(1, 2, 3)
l(0) = 10
PRINT "list ", l(0) + l(1) + l(2);
d = DICT()
d("k") = 4
d(7) = d("k") * 2
PRINT "dict ", d("k") + d(7);
DEF shout(t)
  PRINT "called ", t;
ENDDEF
shout("routine")
twice = LAMBDA (v) (PRINT "lambda ", v * 2;)
twice(21)
CLASS box
  VAR items = LIST(0, 0)
  DEF put(i, v)
    items(i) = v
  ENDDEF
ENDCLASS
b = NEW(box)
b.put(1, 9)
b.items(0) = 8
PRINT "member ", b.items(0) + b.items(1);
DEF fill()
  inner = LIST(0)
  inner(0) = 3
  l(1) = inner(0)
ENDDEF
fill()
PRINT "from a routine ", l(1);
n = 1
n(0) = 2
