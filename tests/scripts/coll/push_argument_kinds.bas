' PUSH takes its list from a variable standing alone before a comma without
' evaluating it; every other first argument is evaluated. Each row gives the
' same list, result and memory either way.
l = LIST()
PUSH(l, 1)
PUSH(l, 2, "two")
PRINT LEN(l), " ", BACK(l);
' the result is the list itself, also where it is kept or nested
m = PUSH(l, 3)
PUSH(m, 4)
PRINT LEN(l), " ", TYPE(m), " ", LEN(PUSH(l, 5));
PUSH(l, 6, 7)
' a lazy range is filled first
r = LIST(1 TO 3)
PUSH(r, 4)
PRINT LEN(r), " ", BACK(r);
' a list in a routine's local, a parameter and a class member
DEF fill(p)
  q = LIST()
  PUSH(q, 1)
  PUSH(p, LEN(q))
  RETURN p
ENDDEF
PRINT LEN(fill(LIST(0)));
CLASS bag
  VAR items = LIST()
  DEF add(v)
    PUSH(items, v)
    RETURN LEN(items)
  ENDDEF
ENDCLASS
b = NEW(bag)
b.add(1)
PRINT b.add(2);
' a bracket on its own line, no comma, and an expression: evaluated
PUSH(
  l, 8)
PUSH((l), 9)
PRINT LEN(l), " ", BACK(l);
' a routine that lets go of the list while it is being pushed to: the list
' lives until the statement ends, then goes with the hundred elements the
' push filled in (memory stays flat; the first passes set up the collector's
' and the routine's tables)
DEF drop()
  l = 0
  RETURN 10
ENDDEF
after = 0
before = 0
k = 0
FOR i = 1 TO 3
  before = MEM
  k = LIST(1 TO 100)
  l = k
  k = 0
  PUSH(l, drop())
  after = MEM
NEXT
PRINT l, " ", after - before < 1000;
' a class that answers PUSH itself
CLASS stack
  VAR n = 0
  DEF _PUSH(v)
    n = n + v
  ENDDEF
ENDCLASS
st = NEW(stack)
PUSH(st, 5)
PRINT st.n;
