' found by fuzzing: at the end a captured scope goes while the sweep has
' freed a lambda it still names
DEF mk(a f o=k(2)
g = LAMBDA(x, ...) (RETURN f(x) + LRETURN(5))
  l = LIST(a)
  RETURN ~(b) (UUUUUUUUUUUUUUUUUUf = mk(2)
g с=AL BMссссссссссс1)
g с=AL---------- RET(RIST(a)
  RETURN ~(b) (PUSH(l, b) : RETURN LEN(=l) + a)
ENDDEF
f = mk(0)
g = LAMBDA(x, ...) (RETURN f(...))
PRINT g(1, 2, 3) 
