' A recursive activation that ends keeps its parameter table together with
' the record that stood for the routine's scope; the next activation takes
' both up again. Each case below either reuses them or falls back to fresh
' ones, and every activation still sees its own names.
DEF deep(n)
  IF n = 0 THEN RETURN 0
  RETURN deep(n - 1) + 1
ENDDEF
' deeper than the records kept, then shallower, then deeper again
PRINT deep(100), " ", deep(10), " ", deep(90);
' two recursive routines alternate, each with its own kept records
DEF up(n)
  IF n = 0 THEN RETURN "u"
  RETURN up(n - 1) + STR(n)
ENDDEF
DEF down(m)
  IF m = 0 THEN RETURN "d"
  RETURN STR(m) + down(m - 1) + up(m - 1)
ENDDEF
PRINT down(3), " ", up(3), " ", down(2);
' a lambda made at one depth keeps that activation's parameter; the record
' it refers to is not kept, the others are
DEF grab(n)
  IF n = 0 THEN RETURN LIST()
  l = grab(n - 1)
  IF n = 2 THEN PUSH(l, LAMBDA () (RETURN n * 100))
  RETURN l
ENDDEF
FOR trip = 1 TO 2
  fs = grab(4)
  FOR f IN fs
    PRINT f(), " ", deep(3);
  NEXT
NEXT
' a name assigned at one depth is seen by the deeper activations and by
' later calls, however the records are reused
DEF seen$(n)
  IF n = 0 THEN RETURN "x=" + STR(x)
  IF n = 3 THEN x = 30
  RETURN STR(n) + ":" + seen$(n - 1)
ENDDEF
x = 7
PRINT seen$(4), " ", seen$(2), " ", seen$(4), " ", x;
' a recursive routine without parameters
count = 0
DEF tick()
  count = count + 1
  IF count < 5 THEN tick()
  RETURN count
ENDDEF
PRINT tick(), " ", count;
' a recursive method
CLASS node
  VAR depth = 0
  DEF sum(n)
    depth = depth + 1
    IF n = 0 THEN RETURN 0
    RETURN sum(n - 1) + n
  ENDDEF
ENDCLASS
a = NEW node
PRINT a.sum(5), " ", a.sum(3), " ", a.depth;
' reusing the kept records leaves the memory in use as it was
PRINT deep(50);
before = MEM
PRINT deep(50) + deep(40);
after = MEM
PRINT after - before;
' an error deep down is reported where it happens
DEF fail(n)
  IF n = 0 THEN RETURN LEN(n)
  RETURN fail(n - 1)
ENDDEF
PRINT deep(20), " ", fail(3);
