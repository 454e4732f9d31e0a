' assignments through every kind of name: plain, dotted, a field from a
' method, an iterator, a text, and the constants no assignment changes
a = 1
a = a + 1
PRINT "plain ", a;
a = "text"
a = a + "!"
PRINT a;
a = 2.5
PRINT a;
CLASS point
  VAR x = 0
  DEF move(by)
    x = x + by
    me.x = me.x + by
    RETURN x
  ENDDEF
ENDCLASS
p = NEW(point)
p.x = 10
PRINT "field ", p.x;
PRINT "moved ", p.move(3), " ", p.x;
l = LIST(1, 2, 3)
it = ITERATOR(l)
copy = it
n = 0
WHILE MOVE_NEXT(copy)
  n = n + GET(copy)
WEND
PRINT "through a copied iterator ", n;
DEF set_global()
  a = 7
ENDDEF
set_global()
PRINT "after routine ", a;
b = TRUE
PRINT "bool ", b;
TRUE = 0
