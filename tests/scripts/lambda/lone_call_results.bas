' A variable set to one call's result, v = f(...), takes whatever the call
' gives back; the name called may change what it holds between passes
add7 = LAMBDA (x) (RETURN (x + 7) MOD 1000003)
DEF half(n)
  RETURN n / 2
ENDDEF
give = LAMBDA (k) (
  IF k = 1 THEN RETURN "text"
  IF k = 2 THEN RETURN LIST(1, 2)
  IF k = 3 THEN RETURN 2.5
  IF k = 4 THEN RETURN -3
)
s = 0
FOR i = 1 TO 5
  s = add7(s)
NEXT
PRINT s;
h = half(9)
PRINT h;
FOR k = 0 TO 4
  v = give(k)
  PRINT k, " ", TYPE(v), " ", v;
NEXT
' a nested call in the arguments, and a number into a variable that held a text
t = "was text"
t = add7(add7(1))
PRINT t;
' the call changes the very variable it is assigned to
g = LAMBDA (n) (
  w = "inside"
  RETURN n * 2
)
w = 1
w = g(21)
PRINT w;
keep = LAMBDA (n) (
  w = LIST(n)
  RETURN "done"
)
w = keep(3)
PRINT w;
' the name called stands for one lambda, then another, then the first again
twice = LAMBDA (n) (RETURN n * 2)
f = twice
FOR pass = 1 TO 4
  r = f(pass)
  PRINT pass, " ", r;
  IF pass = 2 THEN f = add7
  IF pass = 3 THEN f = twice
NEXT
' a method by its instance, next to a plain call
CLASS box
  VAR n = 4
  DEF scaled(k)
    RETURN n * k
  ENDDEF
ENDCLASS
b = NEW box
m = b.scaled(3)
PRINT m;
' a call failing inside the lambda is reported where it failed
bad = LAMBDA (n) (RETURN n + undefined_list(1))
q = 5
q = bad(1)
PRINT q;
