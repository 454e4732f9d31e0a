' A lambda that captured nothing runs in its own scope: called within its
' own arguments, from a method, from another lambda and from a routine that
' a call of it started; called inside its own body it is refused.
g = LAMBDA (x) (RETURN x * 2)
PRINT g(g(g(1)));
CLASS box
  VAR k = 5
  DEF apply(f)
    RETURN f(k)
  ENDDEF
ENDCLASS
b = NEW box
PRINT b.apply(g);
h = LAMBDA (y) (RETURN g(y) + 1)
PRINT h(10), " ", b.apply(h);
DEF through(n)
  RETURN g(n) + g(n + 1)
ENDDEF
k2 = LAMBDA (z) (RETURN through(z))
PRINT k2(3), " ", g(through(1));
again = LAMBDA (n) (IF n = 0 THEN RETURN 0 ELSE RETURN again(n - 1))
PRINT again(0);
PRINT again(2);
