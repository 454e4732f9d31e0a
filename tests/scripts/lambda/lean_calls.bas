' A remembered call assignment of a lambda of one parameter that captured
' nothing, run again and again, gives what the general call gives whatever
' the lambda, its argument and its body are on each run
add7 = LAMBDA (x) (
  RETURN (x + 7) MOD 1000003
)
' an argument that is no number, then a number again
s = 1
FOR pass = 1 TO 5
  s = add7(s)
  PRINT TYPE(s), " ", s;
  IF pass = 2 THEN s = 2.5
  IF pass = 4 THEN s = 3
NEXT
glue = LAMBDA (x) (RETURN x + "!")
t = "a"
FOR pass = 1 TO 3
  t = glue(t)
  PRINT t;
NEXT
' a number in, a text out, and a body of more than its RETURN
tag = LAMBDA (x) (
  PRINT "in ", x;
  RETURN "n" + STR(x)
)
n = 4
FOR pass = 1 TO 2
  n = tag(n)
  PRINT n;
  n = pass
NEXT
' the argument an expression or a literal
k = 0
FOR pass = 1 TO 3
  k = add7(k * 2)
  PRINT k;
  k = add7(5)
  PRINT k;
NEXT
' the lambda makes a lambda over its parameter on every call
maker = LAMBDA (x) (
  inner = LAMBDA () (RETURN x * 3)
  RETURN inner()
)
m = 1
FOR pass = 1 TO 3
  m = maker(m)
  PRINT m;
NEXT
' the name rebound to a lambda of two parameters, to a lambda that
' captured, and to the lambda again
twice = LAMBDA (x, y) (RETURN x * 2)
DEF around(by)
  RETURN LAMBDA (x) (RETURN x + by)
ENDDEF
f = add7
v = 1
FOR pass = 1 TO 6
  v = f(v)
  PRINT v;
  IF pass = 2 THEN f = twice
  IF pass = 3 THEN f = around(100)
  IF pass = 4 THEN f = add7
NEXT
' the lambda made afresh on each pass
w = 0
FOR pass = 1 TO 3
  g = LAMBDA (x) (RETURN x + 1000)
  w = g(w)
  PRINT w;
NEXT
' a call of the lambda from inside another lambda's body
outer = LAMBDA (x) (
  y = add7(x)
  RETURN y * 10
)
z = 1
FOR pass = 1 TO 3
  z = outer(z)
  PRINT z;
NEXT
