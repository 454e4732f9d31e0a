' One call's result assigned to what is no plain variable is stored as any
' value is: an element, an entry, a field, a dotted name's copy
add7 = LAMBDA (x) (RETURN (x + 7) MOD 1000003)
word = LAMBDA (n) (RETURN "w" + STR(n))
DIM a(3)
l = LIST(0, 0, 0)
d = DICT()
FOR i = 0 TO 2
  a(i) = add7(i)
  l(i) = add7(a(i))
  d(i) = word(i)
NEXT
PRINT a(0), " ", a(1), " ", a(2);
PRINT l(0), " ", l(1), " ", l(2);
PRINT d(0), " ", d(1), " ", d(2);
' the same name called for an element, then for a variable, then rebound
f = add7
FOR pass = 1 TO 4
  l(0) = f(pass)
  v = f(pass)
  PRINT pass, " ", TYPE(l(0)), " ", l(0), " ", TYPE(v), " ", v;
  IF pass = 2 THEN f = word
  IF pass = 3 THEN f = add7
NEXT
' a field by its path, from outside and from a method
CLASS acc
  VAR n = 1
  DEF grow()
    n = add7(n)
    RETURN n
  ENDDEF
ENDCLASS
o = NEW acc
o.n = add7(o.n)
PRINT o.n, " ", o.grow(), " ", o.n;
' a routine called as NOT's operand assigns a call's result in its body
DEF pick(k)
  r = add7(k)
  RETURN r > 10
ENDDEF
PRINT NOT pick(1), " ", NOT pick(9);
' an element store whose call fails leaves the element as it was
bad = LAMBDA (n) (RETURN n + missing(1))
a(1) = 99
a(1) = bad(1)
PRINT a(1);
