' Every kind of value a routine can give back, taken by an expression and
' left to nobody by a call statement; nil and numbers only clear the slot,
' everything else lets go of its hold, so memory stays flat over many calls
' (the collector's own tables may take a few kilobytes once).
CLASS thing
  VAR v = 1
ENDCLASS
DEF give(kind)
  IF kind = 1 THEN RETURN 7
  IF kind = 2 THEN RETURN 2.5
  IF kind = 3 THEN RETURN "text"
  IF kind = 4 THEN RETURN LIST(1, 2)
  IF kind = 5 THEN RETURN DICT("k", 1)
  IF kind = 6 THEN RETURN NEW thing
  IF kind = 7 THEN RETURN LAMBDA (x) (RETURN x + 1)
  IF kind = 8 THEN RETURN ITERATOR(LIST(3))
  IF kind = 9 THEN RETURN -7
ENDDEF
FOR kind = 0 TO 9
  r = give(kind)
  PRINT kind, " ", TYPE(r);
  give(kind)
NEXT
r = 0
FOR kind = 0 TO 9
  give(kind)
NEXT
m = MEM
FOR pass = 1 TO 200
  FOR kind = 0 TO 9
    give(kind)
  NEXT
NEXT
after = MEM
PRINT after - m < 8000;
' a number given back meets equal numbers in the same expression
DEF same(n)
  RETURN n
ENDDEF
PRINT same(1) + same(1) * 2, " ", same(2) = 2, " ", same(2.5) - same(2.5), " ", -same(-3);
IF same(0) THEN PRINT "wrong" ELSE PRINT "zero is false";
' methods called as statements and in expressions give back the same kinds
CLASS holder
  VAR items = LIST()
  DEF add(x)
    PUSH(items, x)
    RETURN items
  ENDDEF
  DEF count()
    RETURN LEN(items)
  ENDDEF
ENDCLASS
h = NEW holder
h.add(1)
h.add("two")
PRINT h.count(), " ", LEN(h.add(3)), " ", h.count();
' a recursive routine whose parameters end up holding other kinds: each
' activation still starts from its own fresh copies
DEF morph(n, s, l)
  IF n = 0 THEN RETURN s + STR(LEN(l))
  deeper = morph(n - 1, s + "x", LIST(n, n))
  s = LIST(s)
  l = "gone"
  n = DICT("n", n)
  RETURN deeper
ENDDEF
PRINT morph(3, "a", LIST());
PRINT morph(3, "b", LIST(1, 2, 3));
DEF partial(n, extra)
  IF n = 0 THEN
    PRINT TYPE(extra);
    RETURN 0
  ENDIF
  IF n = 2 THEN partial(0)
  RETURN partial(n - 1, n)
ENDDEF
partial(3, 0)
partial(1)
' lambdas nested three deep reach every scope they were made in, call
' after call
DEF outer(a)
  middle = LAMBDA (b) (
    inner = LAMBDA (c) (
      a = a + 1
      RETURN a * 100 + b * 10 + c
    )
    RETURN inner
  )
  RETURN middle(2)
ENDDEF
f = outer(1)
PRINT f(3), " ", f(4), " ", f(5);
