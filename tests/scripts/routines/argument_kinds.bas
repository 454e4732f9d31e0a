' Every kind of value reaches a parameter and comes back from RETURN as it
' went in, from a plain call and through recursion that reuses the
' activations of calls that finished
DEF echo(v)
  RETURN v
ENDDEF
DEF deep(v, n)
  IF n = 0 THEN RETURN v
  RETURN deep(v, n - 1)
ENDDEF
DEF halve(x, n)
  IF n = 0 THEN RETURN x
  RETURN halve(x / 2, n - 1)
ENDDEF
DEF twice(a)
  RETURN a + a
ENDDEF
CLASS pt
  VAR x = 3
ENDCLASS
p = NEW pt
f = LAMBDA (a) (RETURN a * 2)
l = LIST(1, 2)
PRINT echo(7), " ", echo(2.5), " ", echo(-0.25), " ", echo("s" + "t"), " ", echo("lit");
PRINT deep(7, 3), " ", deep(2.5, 3), " ", deep("a" + "b", 3), " ", LEN(deep(l, 3)), " ", deep(p, 3).x;
PRINT halve(10, 3), " ", halve(3, 1), " ", halve(1, 0) + halve(0.5, 1);
g = deep(f, 3)
h = deep(CALL(twice), 3)
PRINT g(4), " ", h(5), " ", TYPE(deep(g, 2)), " ", TYPE(deep(h, 2));
PUSH(deep(l, 4), 3)
PRINT LEN(l), " ", l(2);
