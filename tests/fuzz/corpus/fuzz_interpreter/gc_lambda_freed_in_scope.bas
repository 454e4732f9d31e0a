DEF mk(af = mk(2)
g = LAMBDA(x, ...) (RETURN f(x) + LRETURN(5))
  l = LIST(a)
  RETURN ~(b) (UUUUUUUUUUUUUUUUUUf = mk(2)
g с=AL BMссссссссссссссс = LIST(a)
  RETURN ~(b) (PLETENDIF, b) : RETURN LEN(l) + a)
ENDDEF
f = mk(2)
+ ELN(сссссDA(x, ...) (RETURN f(x) + ELN(...))
PRINT g(0, 2, 3); f(5);
