' a call site whose one argument a numeric plan makes up to the close
' bracket binds the plan's number straight to a routine of one parameter;
' any other routine the site reaches, and any plan that makes no number,
' takes the general collection, whose errors stand where they always did
DEF one(a)
  PRINT TYPE(a), ":",
  RETURN a
ENDDEF
DEF two(a, b)
  RETURN a + 100
ENDDEF
DEF many(...)
  RETURN LEN(...)
ENDDEF
DEF txt(a)
  RETURN a
ENDDEF
DEF fib(n)
  IF n < 2 THEN RETURN n
  RETURN fib(n - 1) + fib(n - 2)
ENDDEF
CLASS counter
  VAR total = 0
  DEF bump(k)
    total = total + k
    RETURN total
  ENDDEF
ENDCLASS
c = NEW counter
twice = LAMBDA (x) (RETURN x * 2)
DIM grid(3)
grid(2) = 7
fs = LIST(CALL(one), CALL(two), CALL(many), twice, CALL(one))
n = 3
FOR i = 0 TO LEN(fs) - 1
  f = fs(i)
  PRINT f(n - 1), " ", f(n * 0.5), " ", f((n + i) * 2);
NEXT
PRINT fib(15), " ", c.bump(n + 1), " ", c.bump(n * 2), " ", twice(grid(2) + 1), " ", one(-n + 1);
FOR i = 1 TO 4
  IF i = 3 THEN n = "ab"
  IF i = 4 THEN n = 2.5
  PRINT txt(n + n), " ", one(i * 3);
NEXT
PRINT one(grid(1) * 2), " ", one(grid(2) - 1);
PRINT one(grid(3) - 1);
PRINT "not reached";
