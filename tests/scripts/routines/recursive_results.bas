' What recursive activations give back reaches the caller whole, from the
' activations whose records are kept for the next ones as from those deeper
' than the records kept, which go; over many rounds memory stays flat.
DEF chain(n)
  IF n = 0 THEN RETURN LIST()
  l = chain(n - 1)
  PUSH(l, n)
  RETURN l
ENDDEF
DEF label$(n)
  IF n = 0 THEN RETURN "."
  RETURN STR(n MOD 10) + label$(n - 1)
ENDDEF
DEF table(n)
  IF n = 0 THEN RETURN DICT()
  d = table(n - 1)
  SET(d, n, n * n)
  RETURN d
ENDDEF
DEF maker(n)
  IF n = 0 THEN RETURN LAMBDA (x) (RETURN x * 2)
  RETURN maker(n - 1)
ENDDEF
l = chain(100)
PRINT LEN(l), " ", GET(l, 0), " ", GET(l, 99);
PRINT LEN(label$(80)), " ", label$(12);
d = table(90)
PRINT LEN(d), " ", GET(d, 90);
f = maker(70)
PRINT f(21);
m = MEM
FOR pass = 1 TO 30
  l = chain(100)
  t$ = label$(80)
  d = table(90)
  f = maker(70)
NEXT
after = MEM
PRINT after - m < 8000;
' a call that fails deep down gives nothing back, and the activations it
' left behind do not disturb the next calls
DEF sink(n)
  IF n = 0 THEN RETURN undefined_thing(1)
  RETURN sink(n - 1) + 1
ENDDEF
DEF fail_deep()
  RETURN sink(80)
ENDDEF
DEF quiet(msg)
  PRINT "caught";
ENDDEF
TRY(CALL(fail_deep), CALL(quiet))
PRINT LEN(chain(100)), " ", label$(3), " ", GET(table(5), 5);
