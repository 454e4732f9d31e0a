DEF mk(a)
  l = LIST(a)
  RETURN ~(b) (PUSH(l, b) : RETURN LEN(l) + a)
ENDDEF
f = mk(2)
g = LAMBDA(x, ...) (RETURN f(x) + LEN(...))
PRINT g(1, 2, 3); f(5);
