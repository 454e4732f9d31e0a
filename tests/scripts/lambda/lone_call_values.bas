' A lone call assigned to a variable stores whatever the call comes to, and
' the name called may stop holding a routine between runs of the statement
word = LAMBDA (n) (RETURN "w" + STR(n))
twin = LAMBDA (n) (RETURN LIST(n, n + 1))
empty = LAMBDA (n) (n = n + 1)
v = 1
v = word(3)
PRINT TYPE(v), " ", v;
v = twin(3)
PRINT TYPE(v), " ", v(1);
v = empty(3)
PRINT TYPE(v);
v = word(4)
v = word(5)
PRINT v;
g = LAMBDA (n) (RETURN n * 2)
FOR i = 1 TO 3
  v = g(i)
  PRINT TYPE(v), " ", v;
  IF i = 1 THEN g = LIST(10, 20, 30)
  IF i = 2 THEN g = DICT(3, "three")
NEXT
h = LAMBDA (n) (RETURN n)
FOR i = 1 TO 2
  v = h(7)
  PRINT v;
  h = DICT(7, "seven")
NEXT
' an error after the name stopped holding a routine stands at the call
q = LAMBDA (n) (RETURN n)
v = 5
FOR i = 1 TO 2
  v = q(9)
  PRINT v;
  q = LIST(1)
NEXT
