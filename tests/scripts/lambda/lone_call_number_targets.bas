' A lone call's number assigned to a variable replaces whatever the variable
' holds once the call is over, as any value would
inc = LAMBDA (x) (RETURN x + 1)
half = LAMBDA (x) (RETURN x / 2)
a = "text before"
a = inc(1)
PRINT TYPE(a), " ", a;
a = LIST(1, 2, 3)
a = half(5)
PRINT TYPE(a), " ", a;
a = NIL
a = inc(a)
PRINT TYPE(a), " ", a;
' the call leaves a collection, then a text, in the variable it is assigned to
grab = LAMBDA (n) (
  c = LIST(n, n)
  RETURN n * 3
)
c = 0
c = grab(4)
PRINT TYPE(c), " ", c;
name = LAMBDA (n) (
  c = "named"
  RETURN n - 1
)
c = name(10)
PRINT TYPE(c), " ", c;
' a member by its path, from a method and from outside
CLASS counter
  VAR total = 0
  DEF bump(k)
    total = inc(total + k)
    RETURN total
  ENDDEF
ENDCLASS
k = NEW counter
k.bump(2)
k.total = inc(k.total)
PRINT k.total, " ", k.bump(0);
' a failing call leaves the variable as it was
broken = LAMBDA (n) (RETURN n + missing(1))
z = 41
z = broken(1)
PRINT z;
