' A statement assigning one call to a plain variable, run again and again,
' keeps doing what its first runs did whatever changes between runs
add7 = LAMBDA (x) (RETURN (x + 7) MOD 1000003)
twice = LAMBDA (x) (RETURN x * 2)
word = LAMBDA (x) (RETURN "w" + STR(x))
' the name called is rebound to another lambda, one giving a real, one
' giving a text
f = add7
s = 1
FOR pass = 1 TO 8
  s = f(s)
  PRINT pass, " ", TYPE(s), " ", s;
  IF pass = 3 THEN f = twice
  IF pass = 5 THEN f = LAMBDA (x) (RETURN x / 8)
  IF pass = 6 THEN f = word
  IF pass = 7 THEN f = add7
  IF pass = 7 THEN s = 1
NEXT
' the call changes what the variable holds before its result is stored
grab = LAMBDA (n) (
  t = LIST(n)
  RETURN n + 1
)
t = 0
FOR pass = 1 TO 4
  t = grab(pass)
  PRINT TYPE(t), " ", t;
NEXT
' a name made between runs, and the statement run from another scope
FOR pass = 1 TO 4
  u = add7(pass)
  IF pass = 2 THEN fresh = 1
  PRINT u;
NEXT
DEF again(k)
  FOR pass = 1 TO 3
    k = add7(k)
  NEXT
  RETURN k
ENDDEF
PRINT again(0), " ", again(100);
' what the statement calls is a routine's own lambda, made afresh by each
' call of the routine over what it captured
DEF offsets(by)
  shift = LAMBDA (x) (RETURN x + by)
  total = 0
  FOR pass = 1 TO 4
    total = shift(total)
  NEXT
  RETURN total
ENDDEF
PRINT offsets(1), " ", offsets(10), " ", offsets(-2);
' the variable assigned is a parameter in a routine that calls itself
DEF deep(n)
  IF n = 0 THEN RETURN 0
  below = deep(n - 1)
  FOR pass = 1 TO 3
    n = add7(n)
  NEXT
  RETURN n + below
ENDDEF
PRINT deep(3);
' a lambda that lets go of itself while the statement calls it
g = LAMBDA (n) (
  IF n = 3 THEN g = add7
  RETURN n * 10
)
FOR pass = 1 TO 5
  w = g(pass)
  PRINT w;
NEXT
' the name called stops holding a routine: the error stands at the call
h = twice
v = 1
FOR pass = 1 TO 5
  v = h(v)
  PRINT v;
  IF pass = 3 THEN h = 7
NEXT
