' Expressions of several names, each evaluated again where the names stand
' for other things: from another activation, routine, instance or lambda,
' after a name was made, or after an evaluation that met a name holding no
' number. Each must read what its names hold at that moment.
g = 3
' every activation of a recursion on the way in and again on the way out
DEF depths(n)
  PRINT n * 10 + g + n, " ", g - n * g;
  IF n > 0 THEN depths(n - 1)
  PRINT n * 10 + g + n, " ", g - n * g;
ENDDEF
depths(2)
' an inner activation whose name holds a list leaves the outer one reading
' its own numbers when it returns
l = LIST()
DEF mixed(u, v, depth)
  PRINT u * 2 + depth = v, " ", u + depth + u;
  IF depth = 1 THEN mixed(u + 1, l, 0)
  PRINT u * 2 + depth = v, " ", u + depth + u;
ENDDEF
mixed(1, 3, 1)
' a name that is made between two passes
FOR p = 1 TO 3
  PRINT p + p = q, " ", p * p + p;
  IF p = 1 THEN q = 4
NEXT
' the same method body over two instances
CLASS acc
  VAR total = 0
  DEF add(by)
    total = total + by * 2 + total
    RETURN total
  ENDDEF
ENDCLASS
a = NEW(acc)
b = NEW(acc)
a.total = 1
b.total = 100
PRINT a.add(1), " ", b.add(1), " ", a.add(2), " ", b.add(2);
' the same lambda text over two captured scopes
DEF maker(base)
  RETURN LAMBDA (x) (RETURN x * 2 + base + x)
ENDDEF
f1 = maker(10)
f2 = maker(20)
PRINT f1(1), " ", f2(1), " ", f1(2), " ", f2(2);
' a path through the instance a name holds, which changes between passes
FOR p = 1 TO 4
  IF p MOD 2 = 1 THEN o = a ELSE o = b
  PRINT o.total + p * p + p;
NEXT
' a parameter standing in for a global of the same name
DEF shade(g, k)
  RETURN g * k + g
ENDDEF
PRINT shade(5, 2), " ", g * 2 + g;
