' Each call of a lambda holds it until the call ends, however else it is
' held: by a parameter only, by two variables, alternately with another
' lambda, while its body lets go of other records, inside its own nested
' calls, or while its body drops a variable that held it. Calls leave the
' memory as they found it once a collection has run.
DEF twice(f, x)
  RETURN f(f(x))
ENDDEF
PRINT twice(LAMBDA (v) (RETURN v + 1), 5);
inc = LAMBDA (v) (RETURN v + 1)
dbl = LAMBDA (v) (RETURN v * 2)
alias = inc
s = 0
FOR i = 1 TO 4
  s = inc(s)
  s = dbl(s)
  s = alias(s)
NEXT
PRINT s;
sizes = LAMBDA (n) (
  l = LIST()
  FOR j = 1 TO n
    PUSH(l, j)
  NEXT
  RETURN LEN(l)
)
PRINT sizes(3) + sizes(4);
outer = LAMBDA (n) (RETURN inc(inc(n)) + dbl(inc(n)))
PRINT outer(1), " ", outer(outer(1));
keep = dbl
drop = LAMBDA (n) (
  keep = 0
  RETURN n + 100
)
PRINT drop(1), " ", keep;
gc()
m = MEM
FOR i = 1 TO 20
  s = inc(dbl(i))
NEXT
gc()
after = MEM
PRINT after - m, " ", s;
